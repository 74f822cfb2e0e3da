#include "game/entry_name.hpp"

#include <algorithm>
#include <cstdint>

#include "base/ascii_case.hpp"

namespace game {
namespace {

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

EntryFolder topFolderOf(std::string_view folder) {
    // Told by the first letter first: most entries are textures and sounds, whose folder is
    // none of these.
    const auto is = [&](std::string_view name) {
        return folder.size() == name.size() && base::equalsIgnoringCase(folder, name);
    };
    switch (base::toLowerAscii(folder.front())) {
    case 's':
        return is("scripts")  ? EntryFolder::scripts
               : is("script") ? EntryFolder::script
                              : EntryFolder::other;
    case 'm':
        return is("maps") ? EntryFolder::maps : EntryFolder::other;
    case 'l':
        return is("levelshots")  ? EntryFolder::levelshots
               : is("levelshot") ? EntryFolder::levelshot
                                 : EntryFolder::other;
    case '_':
        // What macOS's Finder adds to a zip.
        return is("__macosx") ? EntryFolder::macMetadata : EntryFolder::other;
    default:
        return EntryFolder::other;
    }
}

/// The bytes of a short extension, lowered, as one number: compared with each known one at once.
constexpr std::uint64_t packed(std::string_view extension) {
    std::uint64_t value = 0;
    for (const char c : extension) {
        const auto lowered = c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
        value = value << 8 | static_cast<unsigned char>(lowered);
    }
    return value;
}

EntryExtension extensionOf(std::string_view extension) {
    if (extension.empty() || extension.size() > 5) {
        return EntryExtension::other;
    }
    switch (packed(extension)) {
    case packed("arena"):
        return EntryExtension::arena;
    case packed("txt"):
        return EntryExtension::txt;
    case packed("bsp"):
        return EntryExtension::bsp;
    case packed("pk3"):
        return EntryExtension::pk3;
    // The pictures iortcw loads a levelshot from.
    case packed("tga"):
    case packed("jpg"):
    case packed("jpeg"):
    case packed("png"):
    case packed("pcx"):
    case packed("bmp"):
        return EntryExtension::picture;
    default:
        return EntryExtension::other;
    }
}

} // namespace

EntryName::EntryName(std::string_view stored) {
    // A few short scans, not one over every byte (which cost more than the searches it
    // replaced): the C library's search for the NUL byte and the first dot, the top folder from
    // the start and the extension from the end, both a few bytes long.
    const auto nul = stored.find('\0');
    cutAtNul_ = nul != std::string_view::npos;
    name_ = cutAtNul_ ? stored.substr(0, nul) : stored;
    const auto size = name_.size();
    std::size_t top = 0;
    while (top < size && !isSeparator(name_[top])) {
        ++top;
    }
    if (top == size) {
        top_ = EntryFolder::none;
    } else {
        hasSeparator_ = true;
        topLength_ = top;
        top_ = top == 0 ? EntryFolder::other : topFolderOf(name_.substr(0, top));
    }
    // The extension from the last dot, when no separator follows it: the last part itself is
    // looked for only by the few checks that need it.
    if (const auto dot = name_.rfind('.'); dot != std::string_view::npos) {
        const auto extension = name_.substr(dot + 1);
        if (std::none_of(extension.begin(), extension.end(), isSeparator)) {
            extension_ = extensionOf(extension);
        }
    }
    // A part that starts with a dot: the name's first byte, or one after a separator.
    for (auto dot = name_.find('.'); dot != std::string_view::npos && !dotPart_;
         dot = name_.find('.', dot + 1)) {
        dotPart_ = dot == 0 || isSeparator(name_[dot - 1]);
    }
}

std::size_t EntryName::fileNameStart() const {
    for (auto i = name_.size(); i > topLength_; --i) {
        if (isSeparator(name_[i - 1])) {
            return i;
        }
    }
    return hasSeparator_ ? topLength_ + 1 : 0;
}

} // namespace game
