#pragma once
// One entry's name taken apart once, in one pass over its bytes in place: where it ends (at a NUL
// byte, as the game's C strings do), its top folder, its last part and that part's extension,
// and the few facts about its parts that the checks of an archive ask of every entry. Each check
// reads this instead of searching the name again; nothing is copied or allocated.

#include <cstddef>
#include <string_view>

namespace game {

/// The top folders the checks tell apart, letter case and `\` aside.
enum class EntryFolder { none, scripts, script, maps, levelshots, levelshot, macMetadata, other };

/// The extensions of a last part the checks tell apart, letter case aside.
enum class EntryExtension { none, arena, txt, bsp, pk3, picture, other };

class EntryName {
  public:
    /// `stored`: the name as the archive holds it.
    explicit EntryName(std::string_view stored);

    /// The name up to its first NUL byte.
    std::string_view name() const { return name_; }
    /// Whether the stored name holds a NUL byte, and so goes on past name().
    bool cutAtNul() const { return cutAtNul_; }
    EntryFolder top() const { return top_; }
    /// The name of its top folder as stored; empty for a name at the top of the archive, or one
    /// that starts with a separator.
    std::string_view topFolderName() const { return name_.substr(0, topLength_); }
    /// What follows its top folder and the separator after it; empty at the top.
    std::string_view belowTopFolder() const {
        return topLength_ == 0 ? std::string_view() : name_.substr(topLength_ + 1);
    }
    /// The part after the last `/` or `\`: the file's own name.
    std::string_view fileName() const { return name_.substr(fileNameStart()); }
    std::size_t fileNameStart() const;
    EntryExtension extension() const { return extension_; }
    /// Whether the name holds a `/` or `\`: it is below a folder.
    bool hasSeparator() const { return hasSeparator_; }
    /// A folder's own record: the name ends in a separator.
    bool isFolderRecord() const {
        return !name_.empty() && (name_.back() == '/' || name_.back() == '\\');
    }
    /// Whether a part of the name starts with a dot (`.DS_Store`, `._map.bsp`, `a/.b`).
    bool hasDotPart() const { return dotPart_; }

  private:
    std::string_view name_;
    bool cutAtNul_ = false;
    EntryFolder top_ = EntryFolder::none;
    std::size_t topLength_ = 0;
    EntryExtension extension_ = EntryExtension::none;
    bool hasSeparator_ = false;
    bool dotPart_ = false;
};

} // namespace game
