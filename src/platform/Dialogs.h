#pragma once
// File dialog and message box, each with a seam for tests.

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace platform {

// File dialog (save and open). Flags: 2 ask before overwriting, 4096 the file must exist.
// Filter in the form "Text (*.txt)|*.txt" (description|pattern pairs).
class FileDialog {
public:
    static constexpr int cdlOFNOverwritePrompt = 2;
    static constexpr int cdlOFNFileMustExist = 4096;

    int Flags = 0;
    QString DialogTitle;
    QString InitDir;
    QString FileName;   // in: proposed name; out: the full path chosen
    QString FileTitle;  // out: the chosen name without its folder
    QString DefaultExt; // ".txt"
    QString Filter;

    // false when the user cancels.
    bool ShowSave(QWidget* parent);
    bool ShowOpen(QWidget* parent);

    // Test seam: answers given instead of showing the dialog, first in first out;
    // std::nullopt answers as a cancel. Each answer records the dialog's title.
    static void QueueAnswer(std::optional<QString> sPath);
    static void ClearAnswers();
    static QStringList ShownTitles();

private:
    bool Show(QWidget* parent, bool bSave);
};

// Message box with an OK button, titled with the application's title.
void MsgBox(QWidget* parent, const QString& sText, bool bWarning = false);

// Message box with a question and buttons (their texts, left to right), titled with the
// application's title. Returns the index of the button chosen; Escape and closing the box
// choose the last one, so make that the answer that changes nothing.
int AskBox(QWidget* parent, const QString& sText, const QStringList& buttons);

// Writes "<program>: " sText and a line end to standard error, the program named as its file
// is (marvolt, marvolt-replay): the same code runs in the window and in the replay tool.
void ErrorLine(const QString& sText);

// Test seam: while recording, boxes are kept instead of shown, and a question takes the
// next queued answer (first in first out; the last button when none is queued).
class MessageBoxLog {
public:
    static void Record(bool bOn);
    static QStringList Take();
    static void QueueAnswer(int iButton);
};

} // namespace platform
