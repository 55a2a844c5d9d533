/*
 * Puts the program's dialogs on screen with Qt, each one parented to parent_, and turns what the
 * user did into the program's own answers: a cancel or a close gives No, Answer::Cancel,
 * std::nullopt, an empty PickedFile or an empty list. File filters come as "description|patterns"
 * strings. QtFilter gives the description the dialog shows, Patterns gives the list the open
 * dialogs filter by, and PrepareOpenDialog sets both on a dialog before it is shown. Each dialog
 * is modal, and its call returns only once the dialog is closed.
 */
#include "QtServices.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>

namespace lorvane {

namespace {
// Message boxes carry the product's name as their title.
QString Caption() { return QStringLiteral("Lorvane"); }

// The patterns of a filter "description|patterns", separated by ";" or blanks.
QStringList Patterns(const std::string& filter) {
    // Splits on any run of ";" and blanks, so "Images|*.jpg; *.png" gives "*.jpg" and "*.png"; a
    // filter with no "|" gives an empty list.
    const auto bar = filter.find('|');
    QStringList patterns;
    if (bar == std::string::npos) return patterns;
    for (const QString& part : QString::fromStdString(filter.substr(bar + 1))
                                   .split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts))
        patterns << part;
    return patterns;
}
}  // namespace

// With no "|", find gives npos and the whole filter is the description.
std::string QtDialogs::QtFilter(const std::string& filter) {
    // What the dialog shows: the description, as the program words it.
    return filter.substr(0, filter.find('|'));
}

QStringList QtDialogs::FilterPatterns(const std::string& filter) { return Patterns(filter); }

void QtDialogs::PrepareOpenDialog(QFileDialog& dialog, const std::string& filter) {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Qt's own dialog: its list is filtered here, which a platform's dialog does not allow.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QString::fromStdString(QtFilter(filter)));
    // The dialog reads the patterns from the description, where "*.avi;"
    // would match nothing: the list takes the filter's own patterns,
    // matched without regard to letter case (PHOTO.JPG is a .jpg).
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    // This is the list model inside Qt's own dialog. If none is found, the files are filtered only
    // by the description's patterns.
    auto* model = dialog.findChild<QFileSystemModel*>();
    const QStringList patterns = Patterns(filter);
    // The lambda holds its own copy of the patterns, since it also runs after this call has
    // returned.
    auto apply = [model, patterns] {
        if (model) model->setNameFilters(patterns);
    };
    apply();
    // Picking a filter in the dialog sets the list's patterns from the description again, so they
    // are put back after it. Passing the dialog as context ends the connection together with the
    // dialog.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, apply);
}

std::unique_ptr<QMessageBox> QtDialogs::MessageBox(QWidget* parent, const std::string& text, bool question) {
    auto box =
        std::make_unique<QMessageBox>(question ? QMessageBox::Question : QMessageBox::Information, Caption(), QString(),
                                      question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
    // The format is set before the text is given, which is why the box is built with an empty
    // text.
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromStdString(text));
    return box;
}

void QtDialogs::Message(const std::string& text) { MessageBox(parent_, text, false)->exec(); }

bool QtDialogs::AskYesNo(const std::string& text) {
    return MessageBox(parent_, text, true)->exec() == QMessageBox::Yes;
}

Answer QtDialogs::AskYesNoCancel(const std::string& text) {
    const std::unique_ptr<QMessageBox> box = MessageBox(parent_, text, true);
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box->setDefaultButton(QMessageBox::Yes);
    // Escape, closing the box and Cancel all end in the default branch; only Yes and No count as
    // answers.
    switch (box->exec()) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        default: return Answer::Cancel;
    }
}

std::optional<std::string> QtDialogs::Input(const std::string& prompt) {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parent_, Caption(), QString::fromStdString(prompt), QLineEdit::Normal, {}, &ok);
    // An accepted empty line gives an empty string, not nullopt.
    if (!ok) return std::nullopt;
    return answer.toStdString();
}

PickedFile QtDialogs::OpenFile(const std::string& title, const std::string& filter, const std::string& initial_folder) {
    QFileDialog dialog(parent_, QString::fromStdString(title), QString::fromStdString(initial_folder));
    PrepareOpenDialog(dialog, filter);
    PickedFile picked;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return picked;
    const QString path = dialog.selectedFiles().front();
    picked.path = path.toStdString();
    // The title is the file name alone: "/shows/PHOTO.JPG" gives "PHOTO.JPG".
    picked.title = QFileInfo(path).fileName().toStdString();
    return picked;
}

std::vector<std::string> QtDialogs::OpenFiles(const std::string& title, const std::string& filter,
                                              const std::string& initial_folder) {
    QFileDialog dialog(parent_, QString::fromStdString(title), QString::fromStdString(initial_folder));
    PrepareOpenDialog(dialog, filter);
    // This is set after PrepareOpenDialog, which chose a single file, so that several files can be
    // picked.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    std::vector<std::string> paths;
    if (dialog.exec() != QDialog::Accepted) return paths;
    for (const QString& path : dialog.selectedFiles()) paths.push_back(path.toStdString());
    return paths;
}

PickedFile QtDialogs::SaveFile(const std::string& title, const std::string& filter, const std::string& proposed_path) {
    QFileDialog dialog(parent_, QString::fromStdString(title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromStdString(QtFilter(filter)));
    // The first pattern's ending ("*.mp4" gives "mp4") is added to a bare name.
    const auto bar = filter.find('|');
    const std::string patterns = bar == std::string::npos ? std::string() : filter.substr(bar + 1);
    // For example, "Video|*.mp4;*.mov" leaves "*.mp4;*.mov". "*." is at 0 and ";" at 5, so the
    // suffix is the three letters "mp4". With no ";" or blank after it, find_first_of gives npos
    // and substr takes the rest.
    const auto dot = patterns.find("*.");
    if (dot != std::string::npos)
        dialog.setDefaultSuffix(
            QString::fromStdString(patterns.substr(dot + 2, patterns.find_first_of("; ", dot) - dot - 2)));
    const QFileInfo proposed(QString::fromStdString(proposed_path));
    // The dialog opens in the proposed path's folder with its file name already typed in.
    dialog.setDirectory(proposed.absolutePath());
    dialog.selectFile(proposed.fileName());
    PickedFile picked;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return picked;
    const QString path = dialog.selectedFiles().first();
    picked.path = path.toStdString();
    picked.title = QFileInfo(path).fileName().toStdString();
    return picked;
}

std::optional<int> QtDialogs::Choose(const std::string& prompt, const std::vector<std::string>& items, int selected) {
    QStringList list;
    for (const std::string& item : items) list << QString::fromStdString(item);
    bool ok = false;
    const QString answer =
        QInputDialog::getItem(parent_, Caption(), QString::fromStdString(prompt), list, selected, false, &ok);
    if (!ok) return std::nullopt;
    // The answer is mapped back by its text, so with two equal items the first one's index is
    // returned.
    const auto index = list.indexOf(answer);
    if (index < 0) return std::nullopt;
    return static_cast<int>(index);
}

}  // namespace lorvane
