#pragma once
// A shell that opens nothing and remembers every call.

#include "ui/shell.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace testsupport {

class RecordingShell : public ui::Shell {
  public:
    struct Call {
        QPointer<QWidget> owner;
        QString document;
        std::int32_t showCommand;
    };

    void open(QWidget* owner, const QString& document, std::int32_t showCommand) override {
        calls.push_back({owner, document, showCommand});
    }

    std::vector<Call> calls;
};

} // namespace testsupport
