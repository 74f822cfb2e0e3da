#include "ui/system_message.hpp"

#include "arena/arena.hpp"

namespace ui {

QString systemReason(const base::WriteError& error) {
    // The writer words a system's failure as the system does (base::systemMessage).
    return QString::fromStdString(error.reason());
}

} // namespace ui
