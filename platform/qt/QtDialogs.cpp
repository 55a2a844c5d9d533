#include "QtServices.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace lorvane {

namespace {
// Message boxes carry the product's name as their title.
QString Caption() { return QStringLiteral("Lorvane"); }

// "*.jpg" -> "*.[jJ][pP][gG]"
std::string CaseFreePattern(const std::string& pattern) {
    std::string out;
    for (char c : pattern) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter) {
            out += c;
            continue;
        }
        const char lower = static_cast<char>(c | 0x20);
        const char upper = static_cast<char>(lower - 'a' + 'A');
        out += '[';
        out += lower;
        out += upper;
        out += ']';
    }
    return out;
}
}  // namespace

std::string QtDialogs::QtFilter(const std::string& filter) {
    const auto bar = filter.find('|');
    if (bar == std::string::npos) return filter;
    const std::string description = filter.substr(0, bar);
    std::string patterns;
    std::string current;
    auto flush = [&] {
        if (current.empty()) return;
        if (!patterns.empty()) patterns += ' ';
        patterns += CaseFreePattern(current);
        current.clear();
    };
    for (char c : filter.substr(bar + 1)) {
        if (c == ';' || c == ' ') flush();
        else current += c;
    }
    flush();
    return description + " (" + patterns + ")";
}

std::unique_ptr<QMessageBox> QtDialogs::MessageBox(QWidget* parent, const std::string& text, bool question) {
    auto box = std::make_unique<QMessageBox>(question ? QMessageBox::Question : QMessageBox::Information, Caption(),
                                             QString(), question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                                             parent);
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromStdString(text));
    return box;
}

void QtDialogs::Message(const std::string& text) { MessageBox(parent_, text, false)->exec(); }

bool QtDialogs::AskYesNo(const std::string& text) {
    return MessageBox(parent_, text, true)->exec() == QMessageBox::Yes;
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
    const QString path = QFileDialog::getOpenFileName(parent_, QString::fromStdString(title),
                                                      QString::fromStdString(initial_folder),
                                                      QString::fromStdString(QtFilter(filter)));
    PickedFile picked;
    if (path.isEmpty()) return picked;
    picked.path = path.toStdString();
    picked.title = QFileInfo(path).fileName().toStdString();
    return picked;
}

PickedFile QtDialogs::SaveFile(const std::string& title, const std::string& filter,
                               const std::string& proposed_path) {
    QFileDialog dialog(parent_, QString::fromStdString(title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromStdString(QtFilter(filter)));
    // The first pattern's ending ("*.mp4" gives "mp4") is added to a bare name.
    const auto bar = filter.find('|');
    const std::string patterns = bar == std::string::npos ? std::string() : filter.substr(bar + 1);
    const auto dot = patterns.find("*.");
    if (dot != std::string::npos)
        dialog.setDefaultSuffix(
            QString::fromStdString(patterns.substr(dot + 2, patterns.find_first_of("; ", dot) - dot - 2)));
    const QFileInfo proposed(QString::fromStdString(proposed_path));
    dialog.setDirectory(proposed.absolutePath());
    dialog.selectFile(proposed.fileName());
    PickedFile picked;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return picked;
    const QString path = dialog.selectedFiles().first();
    picked.path = path.toStdString();
    picked.title = QFileInfo(path).fileName().toStdString();
    return picked;
}

std::optional<int> QtDialogs::Choose(const std::string& prompt, const std::vector<std::string>& items,
                                     int selected) {
    QStringList list;
    for (const std::string& item : items) list << QString::fromStdString(item);
    bool ok = false;
    const QString answer =
        QInputDialog::getItem(parent_, Caption(), QString::fromStdString(prompt), list, selected, false, &ok);
    if (!ok) return std::nullopt;
    const auto index = list.indexOf(answer);
    if (index < 0) return std::nullopt;
    return static_cast<int>(index);
}

}  // namespace lorvane
