#pragma once
// Test doubles for the window's modal seams: they answer at once and remember what they saw.

#include <QApplication>
#include <QFileInfo>
#include <QString>
#include <QWidget>

#include <deque>
#include <optional>
#include <vector>

#include "ui/message_box.hpp"
#include "ui/save_as_dialog.hpp"

/// Answers each Save As with the next scripted path, and its file name as the title; nothing
/// scripted means cancel.
class ScriptedSaveFileChooser : public ui::SaveFileChooser {
  public:
    std::deque<QString> answers;
    std::vector<ui::SaveDialogRequest> requests;

    std::optional<ui::SaveDialogChoice>
    chooseSaveFile(QWidget*, const ui::SaveDialogRequest& request) override {
        requests.push_back(request);
        if (answers.empty()) {
            return std::nullopt;
        }
        const QString answer = answers.front();
        answers.pop_front();
        return ui::SaveDialogChoice{answer, QFileInfo(answer).fileName()};
    }
};

struct ShownMessage {
    QString text;
    QString title;
};

class RecordingMessageDialog : public ui::MessageDialog {
  public:
    std::vector<ShownMessage> shown;

    void show(QWidget*, const QString& text, const QString& title) override {
        shown.push_back({text, title});
    }
};
