#include "qtprompter.h"

#include "headertext.h"

#include <QMessageBox>
#include <QString>

#include <algorithm>

namespace {

QMessageBox::Icon BoxIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Critical: return QMessageBox::Critical;
    case PromptIcon::Exclamation: return QMessageBox::Warning;
    case PromptIcon::Question: return QMessageBox::Question;
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

PromptAnswer QtPrompter::Show(std::string_view text, PromptIcon icon, PromptButtons buttons)
{
    QMessageBox box(owner_);
    box.setWindowTitle(QString::fromUtf8(Title.data(), static_cast<qsizetype>(Title.size())));
    box.setIcon(BoxIcon(icon));
    box.setTextFormat(Qt::PlainText);
    // Only what a box can show is decoded: a text made from an event's data is
    // as long as the event. A character takes at most four bytes.
    const auto bytes = static_cast<qsizetype>(std::min(text.size(), static_cast<std::size_t>(ShownLength + 1) * 4));
    QString shown = QString::fromUtf8(text.data(), bytes);
    if (shown.size() > ShownLength) {
        shown.truncate(ShownLength);
        shown += QChar(u'\u2026');
    }
    // The texts break lines with CR LF; a label wants a single line feed.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.setText(shown);
    switch (buttons) {
    case PromptButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case PromptButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case PromptButtons::RetryCancel:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        break;
    }
    box.exec();
    // A box dismissed without a button counts as the cautious answer.
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::Retry: return PromptAnswer::Retry;
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Cancel: return PromptAnswer::Cancel;
    default: break;
    }
    switch (buttons) {
    case PromptButtons::Ok: return PromptAnswer::Ok;
    case PromptButtons::YesNo: return PromptAnswer::No;
    case PromptButtons::RetryCancel: return PromptAnswer::Cancel;
    }
    return PromptAnswer::No;
}
