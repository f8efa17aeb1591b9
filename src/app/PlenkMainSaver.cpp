// The idle timer, activity, and what the saver panel shows. The counting, the rotation and the
// texts live in the core's Saver; after every call into it the widgets are made to look as its
// display says, touching only what changed, so that a tick of the scrolling saver moves one
// label and repaints nothing else.

#include "app/PlenkMain.h"

#include "platform/Colors.h"
#include "platform/DialogForm.h"
#include "platform/Utf8.h"
#include "ui_PlenkMain.h"

#include <QFontMetrics>
#include <QScopeGuard>

// Not plain Display: Qt's platform header declares the X11 one globally.
using SaverDisplay = dedid::saver::Display;
using dedid::platform::toQString;

namespace {

const QString kSaverFace = QStringLiteral("ＭＳ Ｐゴシック");
constexpr int kSmallPixels = 12;  // Label5 and Label13, and Label5's height
constexpr int kScrollPixels = 13; // Label14 as the form has it
constexpr std::int32_t kAqua = 16776960;

QFont saverFont(int pixels) {
    QFont font(kSaverFace);
    font.setPixelSize(pixels);
    return font;
}

// Label14 at a character size from the settings. A size of 0 asks the font for its default
// height, which here is the form's own.
QFont scrollFont(std::optional<int> pointSize) {
    QFont font = saverFont(kScrollPixels);
    if (pointSize && *pointSize > 0)
        font.setPointSize(*pointSize);
    return font;
}

// What a plain-text label sized to its text takes: the box of the text laid out as QLabel lays
// out a single line, left-aligned in a 2000-pixel square.
dedid::saver::Size textSize(const QFont& font, std::string_view text) {
    const QSize size = QFontMetrics(font)
                           .boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, toQString(text))
                           .size();
    return {size.width(), size.height()};
}

void setTextColor(QLabel& label, std::int32_t value) {
    dedid::platform::setFontColor(label, dedid::platform::colorFromValue(value));
}

} // namespace

dedid::saver::Size TDedidErezar::SaverMetrics::panelSize() const {
    return {form_.ShadowMemo->width(), form_.ShadowMemo->height()};
}

dedid::saver::Size TDedidErezar::SaverMetrics::scrollLabelSize(int pointSize,
                                                               std::string_view text) const {
    return textSize(scrollFont(pointSize), text);
}

dedid::saver::Size TDedidErezar::SaverMetrics::timeLabelSize(std::string_view text) const {
    return textSize(form_.Label13->font(), text);
}

dedid::saver::Size TDedidErezar::SaverMetrics::iconSize() const {
    return {form_.Image1->width(), form_.Image1->height()};
}

void TDedidErezar::setUpSaver() {
    for (QLabel* label : {ui->Label5, ui->Label13, ui->Label14}) {
        // A motto is shown as typed, never read as markup.
        label->setTextFormat(Qt::PlainText);
    }
    for (QLabel* label : {ui->Label5, ui->Label13}) {
        label->setFont(saverFont(kSmallPixels));
        setTextColor(*label, kAqua);
    }
    ui->ShadowMemo->alignTop(ui->Label5, kSmallPixels);
    QPalette p = ui->Label14->palette();
    p.setColor(QPalette::Window, Qt::black);
    ui->Label14->setPalette(p);
    ui->Label14->setAutoFillBackground(true);
    ui->Image1->adjustSize();
    ui->ShadowMemo->raise();
    showSaver();
}

void TDedidErezar::showSaver() {
    const SaverDisplay& d = saver_.display();
    const bool all = !shownSaver_;
    auto changed = [&](auto member) { return all || (*shownSaver_).*member != d.*member; };

    if (changed(&SaverDisplay::timerInterval))
        timer1_.setInterval(d.timerInterval);
    if (changed(&SaverDisplay::timerEnabled)) {
        if (d.timerEnabled)
            timer1_.start();
        else
            timer1_.stop();
    }

    if (changed(&SaverDisplay::label5Text))
        ui->Label5->setText(toQString(d.label5Text));
    if (changed(&SaverDisplay::label5Visible))
        ui->Label5->setVisible(d.label5Visible);

    if (changed(&SaverDisplay::label13Text)) {
        ui->Label13->setText(toQString(d.label13Text));
        ui->Label13->adjustSize();
    }
    if (changed(&SaverDisplay::label13Position))
        ui->Label13->move(d.label13Position.x, d.label13Position.y);
    if (changed(&SaverDisplay::label13Visible))
        ui->Label13->setVisible(d.label13Visible);

    if (changed(&SaverDisplay::label14PointSize))
        ui->Label14->setFont(scrollFont(d.label14PointSize));
    if (changed(&SaverDisplay::label14Colour))
        setTextColor(*ui->Label14, d.label14Colour);
    if (changed(&SaverDisplay::label14Text))
        ui->Label14->setText(toQString(d.label14Text));
    if (changed(&SaverDisplay::label14PointSize) || changed(&SaverDisplay::label14Text))
        ui->Label14->adjustSize();
    if (changed(&SaverDisplay::label14Position))
        ui->Label14->move(d.label14Position.x, d.label14Position.y);
    if (changed(&SaverDisplay::label14Visible))
        ui->Label14->setVisible(d.label14Visible);

    if (changed(&SaverDisplay::image1Position))
        ui->Image1->move(d.image1Position.x, d.image1Position.y);
    if (changed(&SaverDisplay::image1Visible))
        ui->Image1->setVisible(d.image1Visible);

    // Last, so that the panel never shows its children as they were.
    if (changed(&SaverDisplay::panelVisible))
        ui->ShadowMemo->setVisible(d.panelVisible);

    shownSaver_ = d;
}

void TDedidErezar::runSaver(void (dedid::saver::Saver::*step)()) {
    (saver_.*step)();
    showSaver();
}

void TDedidErezar::Timer1Timer() {
    // Also when opening the start-up document fails: what the tick did so far is shown.
    const auto show = qScopeGuard([this] { showSaver(); });
    saver_.Timer1Timer([this] { OpenCarriedPath(); });
}

void TDedidErezar::Memo1KeyDown() {
    runSaver(&dedid::saver::Saver::Memo1KeyDown);
}

void TDedidErezar::Memo1MouseMove() {
    runSaver(&dedid::saver::Saver::Memo1MouseMove);
}

void TDedidErezar::ShadowMemoMouseMove() {
    runSaver(&dedid::saver::Saver::ShadowMemoMouseMove);
}

void TDedidErezar::SuspendIdleTimer() {
    runSaver(&dedid::saver::Saver::SuspendIdleTimer);
}

void TDedidErezar::ResumeIdleTimer() {
    runSaver(&dedid::saver::Saver::ResumeIdleTimer);
}

void TDedidErezar::ResetDocumentSettings() {
    runSaver(&dedid::saver::Saver::ResetDocumentSettings);
}

void TDedidErezar::ScrollDate() {
    runSaver(&dedid::saver::Saver::ScrollDate);
}

void TDedidErezar::SetSaverDelay(int seconds) {
    saver_.setSaverDelay(seconds);
}

int TDedidErezar::SaverDelay() const {
    return saver_.SaverDelay();
}

void TDedidErezar::SetSaverClock(const dedid::saver::Clock& clock) {
    saverClock_.setSource(clock);
}
