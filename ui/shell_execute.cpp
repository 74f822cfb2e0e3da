#include "ui/shell_execute.hpp"

#include <shellapi.h>

namespace Module1 {

bool shellExecuteOpen(HWND owner, const std::string& ansiDocument, int showCommand) {
    const HINSTANCE result =
        ShellExecuteA(owner, "Open", ansiDocument.c_str(), "", "", showCommand);
    // In place of an instance handle the shell returns a number above 32 on success and an
    // error code up to 32 otherwise.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

} // namespace Module1
