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

// A message box that shows its text as it is: a name from a file such as
// "<b>.jpg" is shown with its brackets, never as markup.
QMessageBox::StandardButton Ask(QWidget* parent, QMessageBox::Icon icon, const std::string& text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton preferred) {
    QMessageBox box(icon, Caption(), QString::fromStdString(text), buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(preferred);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// The patterns of a filter "description|patterns", separated by ";" or blanks.
QStringList Patterns(const std::string& filter) {
    const auto bar = filter.find('|');
    QStringList patterns;
    if (bar == std::string::npos) return patterns;
    for (const QString& part :
         QString::fromStdString(filter.substr(bar + 1)).split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts))
        patterns << part;
    return patterns;
}
}  // namespace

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
    auto* model = dialog.findChild<QFileSystemModel*>();
    const QStringList patterns = Patterns(filter);
    auto apply = [model, patterns] {
        if (model) model->setNameFilters(patterns);
    };
    apply();
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, apply);
}

void QtDialogs::Message(const std::string& text) {
    Ask(parent_, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtDialogs::AskYesNo(const std::string& text) {
    return Ask(parent_, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

Answer QtDialogs::AskYesNoCancel(const std::string& text) {
    switch (Ask(parent_, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                QMessageBox::Yes)) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        default: return Answer::Cancel;
    }
}

std::optional<std::string> QtDialogs::Input(const std::string& prompt) {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parent_, Caption(), QString::fromStdString(prompt), QLineEdit::Normal, {}, &ok);
    if (!ok) return std::nullopt;
    return answer.toStdString();
}

PickedFile QtDialogs::OpenFile(const std::string& title, const std::string& filter,
                               const std::string& initial_folder) {
    QFileDialog dialog(parent_, QString::fromStdString(title), QString::fromStdString(initial_folder));
    PrepareOpenDialog(dialog, filter);
    PickedFile picked;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return picked;
    const QString path = dialog.selectedFiles().front();
    picked.path = path.toStdString();
    picked.title = QFileInfo(path).fileName().toStdString();
    return picked;
}

}  // namespace lorvane
