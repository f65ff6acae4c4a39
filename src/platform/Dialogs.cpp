/*
 * Shows file choosers, message boxes and questions through Qt, or serves them from in-memory
 * queues so that tests never block on a modal window. File dialogs and boxes have separate
 * switches: queuing a path turns on the first until ClearAnswers, and MessageBoxLog::Record sets
 * the second. The queues, titles and texts are globals shared by every dialog object, so one
 * test's leftovers reach the next unless cleared. Both file dialog calls meet in Show, which
 * writes the chosen path back into the object's own fields.
 */
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <vector>

namespace platform {

namespace {
std::deque<std::optional<QString>> g_answers;
bool g_bAnswering = false;
QStringList g_titles;
bool g_bRecordBoxes = false;
QStringList g_boxes;
std::deque<int> g_boxAnswers;

QString QtFilter(const QString& sFilter)
{
    const QStringList parts = sFilter.split(QChar('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        QString pattern = parts[i + 1];
        pattern.replace(QChar(';'), QChar(' '));
        if (!desc.contains(pattern))
            desc += QStringLiteral(" (%1)").arg(pattern);
        out << desc;
    }
    return out.join(QStringLiteral(";;"));
}
} // namespace

void FileDialog::QueueAnswer(std::optional<QString> sPath)
{
    g_answers.push_back(std::move(sPath));
    // Stays on after the last answer is used, so a further dialog counts as cancelled instead of
    // opening.
    g_bAnswering = true;
}

void FileDialog::ClearAnswers()
{
    g_answers.clear();
    g_bAnswering = false;
    g_titles.clear();
}

QStringList FileDialog::ShownTitles() { return g_titles; }

bool FileDialog::ShowSave(QWidget* parent) { return Show(parent, true); }
bool FileDialog::ShowOpen(QWidget* parent) { return Show(parent, false); }

bool FileDialog::Show(QWidget* parent, bool bSave)
{
    QString sPath;
    if (g_bAnswering) {
        // Recorded before the answer is looked at, so cancelled dialogs leave their title too.
        g_titles << DialogTitle;
        if (g_answers.empty())
            return false;
        std::optional<QString> answer = g_answers.front();
        g_answers.pop_front();
        if (!answer)
            return false;
        sPath = *answer;
    } else {
        QFileDialog dlg(parent, DialogTitle);
        dlg.setAcceptMode(bSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dlg.setFileMode(bSave ? QFileDialog::AnyFile
                              : ((Flags & cdlOFNFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
        // Qt asks before overwriting by default, so the absent flag has to switch that off.
        if (!(Flags & cdlOFNOverwritePrompt))
            dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
        dlg.setNameFilter(QtFilter(Filter));
        QString sExt = DefaultExt;
        if (sExt.startsWith(QChar('.')))
            sExt.remove(0, 1);
        dlg.setDefaultSuffix(sExt);
        if (!InitDir.isEmpty())
            dlg.setDirectory(InitDir);
        const QFileInfo proposed(FileName);
        if (!FileName.isEmpty()) {
            // Comes after InitDir, so the folder of an absolute proposed name wins over it.
            if (proposed.isAbsolute())
                dlg.setDirectory(proposed.absolutePath());
            dlg.selectFile(proposed.fileName());
        }
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return false;
        sPath = dlg.selectedFiles().first();
    }
    // Reached only with a path; a cancel returns earlier and leaves FileName and FileTitle as they
    // were.
    const QFileInfo chosen(sPath);
    FileName = QDir::toNativeSeparators(chosen.absoluteFilePath());
    FileTitle = chosen.fileName();
    return true;
}

void MsgBox(QWidget* parent, const QString& sText, bool bWarning)
{
    if (g_bRecordBoxes) {
        g_boxes << sText;
        return;
    }
    QMessageBox box(bWarning ? QMessageBox::Warning : QMessageBox::NoIcon, QApplication::applicationName(), sText,
                    QMessageBox::Ok, parent);
    box.exec();
}

int AskBox(QWidget* parent, const QString& sText, const QStringList& buttons)
{
    if (g_bRecordBoxes) {
        g_boxes << sText;
        if (g_boxAnswers.empty())
            return int(buttons.size()) - 1;
        const int iAnswer = g_boxAnswers.front();
        g_boxAnswers.pop_front();
        return iAnswer;
    }
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), sText, QMessageBox::NoButton, parent);
    std::vector<QAbstractButton*> shown;
    for (int i = 0; i < buttons.size(); ++i)
        shown.push_back(
            box.addButton(buttons[i], i + 1 == buttons.size() ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    if (!shown.empty())
        box.setEscapeButton(shown.back());
    box.exec();
    const auto it = std::find(shown.begin(), shown.end(), box.clickedButton());
    // A clicked button that is not in the list counts as the last one; an empty list gives -1.
    return it == shown.end() ? int(shown.size()) - 1 : int(it - shown.begin());
}

void ErrorLine(const QString& sText)
{
    QString sProgram = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (sProgram.isEmpty())
        sProgram = QStringLiteral("marvolt");
    std::fprintf(stderr, "%s: %s\n", sProgram.toLocal8Bit().constData(), sText.toLocal8Bit().constData());
}

void MessageBoxLog::Record(bool bOn)
{
    // Switching either way empties both lists, so answers must be queued after Record(true).
    g_bRecordBoxes = bOn;
    g_boxes.clear();
    g_boxAnswers.clear();
}

void MessageBoxLog::QueueAnswer(int iButton) { g_boxAnswers.push_back(iButton); }

QStringList MessageBoxLog::Take()
{
    QStringList out = g_boxes;
    g_boxes.clear();
    return out;
}

} // namespace platform
