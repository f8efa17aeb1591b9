/*
 * Edits the saver settings and background colour of a document by way of the exchange file.
 * Activation reads the file into the class-wide settingsCopy_, takes the numbers out into
 * lineValues_ and fills the controls from there. Filling a control can run its change handler,
 * which writes the control's state back into the copy, so the separate numbers keep the values as
 * read. SaverSwitch records whether the next click on the saver button turns the saver off or on.
 * OK writes the copy back to the file.
 */
#include "app/PlenkEditCust.h"

#include "core/settings/document_file.h"
#include "core/text/codepage.h"
#include "platform/Colors.h"
#include "platform/Dialogs.h"
#include "platform/NumberBox.h"
#include "platform/Utf8.h"
#include "ui_PlenkEditCust.h"

#include <QValidator>
#include <algorithm>
#include <array>

using dedid::platform::ColorButton;
using dedid::platform::colorFromValue;
using dedid::platform::guarded;
using dedid::platform::keepInRange;
using dedid::platform::kMaxSize;
using dedid::platform::setFontColor;
using dedid::platform::toQString;
using dedid::settings::DocumentSettings;
using dedid::settings::FieldValue;
using dedid::settings::SettingsField;

namespace {

constexpr std::size_t kMottoBytes = 98;
// The captions name what the next click does, not the present state.
const QString kSwitchOffCaption = QStringLiteral("ｾｰﾊﾞｰOFF"); // shown while the saver is on
const QString kSwitchOnCaption = QStringLiteral("ｾｰﾊﾞｰＯＮ");

// The dialog reads the two colours with room for any platform colour value.
constexpr std::size_t kColorLineCapacity = 20;

DocumentSettings dialogCopy() {
    DocumentSettings copy;
    copy.BackColor = SettingsField(kColorLineCapacity);
    copy.TextColor = SettingsField(kColorLineCapacity);
    return copy;
}

// toStdString gives UTF-8, the same encoding in which Utf8ByteLimit counts the motto's bytes.
std::string boxText(const QLineEdit& box) {
    return box.text().toStdString();
}

// The saver's piece switches, and the boxes that go with the saver being on.
std::array<QCheckBox*, 3> pieceBoxes(const Ui::TForm2& ui) {
    return {ui.TimeMode, ui.DateMode, ui.WordMode};
}
std::array<QWidget*, 5> saverValueBoxes(const Ui::TForm2& ui) {
    return {ui.TimeFont, ui.DateFont, ui.WordFont, ui.Word, ui.SaverStart};
}

// A greyed box counts as off.
std::int32_t switchCode(const QCheckBox& box) {
    return box.checkState() == Qt::Checked ? dedid::settings::kSwitchOn : 0;
}

// Keeps a text to the bytes its line has room for: a longer text, typed or pasted, loses its
// end, cut on a character boundary.
class Utf8ByteLimit : public QValidator {
public:
    Utf8ByteLimit(std::size_t bytes, QObject* parent) : QValidator(parent), bytes_(bytes) {}

    // Shortens the input in place and accepts it, so the box never refuses a key press. With a
    // limit of 98, 33 characters of three bytes each make 99 bytes; the cut falls on a character
    // boundary at 96 bytes, leaving 32 characters, and a cursor at 33 moves back to 32.
    State validate(QString& input, int& pos) const override {
        const QByteArray utf8 = input.toUtf8();
        const std::string_view view(utf8.constData(), static_cast<std::size_t>(utf8.size()));
        if (view.size() > bytes_) {
            input = toQString(view.substr(0, dedid::text::utf8Prefix(view, bytes_)));
            pos = std::min(pos, static_cast<int>(input.size()));
        }
        return Acceptable;
    }

private:
    std::size_t bytes_;
};

} // namespace

DocumentSettings TForm2::settingsCopy_ = dialogCopy();
TForm2::LineValues TForm2::lineValues_;
int TForm2::SaverSwitch = 1;

TForm2::TForm2(const DialogContext& context, QWidget* parent)
    : DialogForm(parent), ui(new Ui::TForm2), context_(context) {
    ui->setupUi(this);
    setUpForm(12, ui->OkButton, ui->Button1);
    // The box is the validator's parent and deletes it.
    ui->Word->setValidator(new Utf8ByteLimit(kMottoBytes, ui->Word));
    ui->UpDown2->setBuddy(ui->SaverStart);
    // The start value may go down to 0, which stands for a saver that is off; the font sizes below
    // begin at 1.
    ui->UpDown2->setRange(0, kMaxSize);
    ui->UpDown2->setPosition(1);
    for (auto* upDown : {ui->UpDown3, ui->UpDown4, ui->UpDown5}) {
        upDown->setRange(1, kMaxSize);
        upDown->setPosition(10);
    }
    ui->UpDown3->setBuddy(ui->TimeFont);
    ui->UpDown4->setBuddy(ui->DateFont);
    ui->UpDown5->setBuddy(ui->WordFont);

    // Connected after the starting positions are set, so that those placeholders do not get into
    // settingsCopy_ through the handlers.
    onEvent(ui->SaverOn, &QPushButton::clicked, [this] { SaverOnClick(); });
    onEvent(ui->SaverStart, &QLineEdit::textChanged, [this] { SaverStartChange(); });
    onEvent(ui->TimeFont, &QLineEdit::textChanged, [this] { TimeFontChange(); });
    onEvent(ui->DateFont, &QLineEdit::textChanged, [this] { DateFontChange(); });
    onEvent(ui->WordFont, &QLineEdit::textChanged, [this] { WordFontChange(); });
    onEvent(ui->Word, &QLineEdit::textChanged, [this] { WordChange(); });
    // Every change of state, also one the dialog makes itself, reaches the handler.
    onEvent(ui->TimeMode, &QCheckBox::stateChanged, [this] { TimeModeClick(); });
    onEvent(ui->DateMode, &QCheckBox::stateChanged, [this] { DateModeClick(); });
    onEvent(ui->WordMode, &QCheckBox::stateChanged, [this] { WordModeClick(); });
    onEvent(ui->BackColor, &QPushButton::clicked, [this] { BackColorClick(); });
    guarded([this] { FormCreate(); });
}

TForm2::~TForm2() = default;

std::string TForm2::exchangeFilePath() const {
    return dedid::settings::exchangeFilePath(context_.settingsDirectory.toStdString());
}

void TForm2::FormCreate() {
    // The exchange file is not read until FormActivate, so this shows the text colour left from an
    // earlier opening, or the default at the first one.
    setFontColor(*ui->FontSample, colorFromValue(FieldValue(settingsCopy_.TextColor)));
}

void TForm2::readExchangeFile() {
    // If the read is not Done, lineValues_ keeps the numbers of an earlier opening, or its zeros
    // if there was none.
    if (dedid::settings::readDocumentSettingsFile(
            exchangeFilePath(), settingsCopy_, dedid::settings::DocumentFile::Exchange,
            dedid::settings::kDocumentDialogReadLimits) != dedid::settings::SettingsFileUse::Done)
        return;
    // The values are matched by position, so their order must follow the declaration of
    // LineValues.
    lineValues_ = {FieldValue(settingsCopy_.SaverStart),   FieldValue(settingsCopy_.TimeMode),
                   FieldValue(settingsCopy_.TimeFontSize), FieldValue(settingsCopy_.DateMode),
                   FieldValue(settingsCopy_.DateFontSize), FieldValue(settingsCopy_.MottoMode),
                   FieldValue(settingsCopy_.MottoFontSize)};
}

void TForm2::FormActivate() {
    readExchangeFile();
    // The dialog has no control for the text colour: it is only shown in the sample, and OK writes
    // it back as it was read.
    setFontColor(*ui->FontSample, colorFromValue(FieldValue(settingsCopy_.TextColor)));
    backColor().show(colorFromValue(FieldValue(settingsCopy_.BackColor)));

    // Decided by the first character of the line's text: "0" means off, "15" means on.
    if (settingsCopy_.SaverStart.text().starts_with('0')) {
        showSaverOff();
        ui->SaverOn->setText(kSwitchOnCaption);
        SaverSwitch = 2;
    } else {
        ui->SaverOn->setText(kSwitchOffCaption);
        SaverSwitch = 1;
        // These come from lineValues_ because each setText can run a handler that rewrites the
        // matching line of the copy.
        ui->TimeFont->setText(QString::number(lineValues_.TimeFontSize));
        ui->DateFont->setText(QString::number(lineValues_.DateFontSize));
        ui->WordFont->setText(QString::number(lineValues_.MottoFontSize));
        // The field is assigned from its own value, so that value is first copied into a separate
        // string.
        settingsCopy_.Motto = std::string(settingsCopy_.Motto.value());
        ui->Word->setText(toQString(settingsCopy_.Motto.text()));
        if (lineValues_.TimeMode == dedid::settings::kSwitchOn)
            ui->TimeMode->setChecked(true);
        if (lineValues_.DateMode == dedid::settings::kSwitchOn)
            ui->DateMode->setChecked(true);
        if (lineValues_.MottoMode == dedid::settings::kSwitchOn)
            ui->WordMode->setChecked(true);
    }
    // Done for both branches. A line of "15" puts 15 in the box, and SaverStartChange then stores
    // "15" again.
    ui->SaverStart->setText(QString::number(lineValues_.SaverStart));
}

void TForm2::showSaverOff() {
    for (QCheckBox* box : pieceBoxes(*ui)) {
        box->setTristate(true);
        // The detour through the partial state makes sure the handler runs. A box that is already
        // unchecked would send no stateChanged for Unchecked, and a piece switched on in the file
        // would stay on in settingsCopy_; this way its line becomes 0.
        box->setCheckState(Qt::PartiallyChecked);
        box->setEnabled(false);
        box->setCheckState(Qt::Unchecked);
        // Only the dialog ever greys a box; a click toggles between checked and unchecked.
        box->setTristate(false);
    }
    for (QWidget* box : saverValueBoxes(*ui))
        box->setEnabled(false);
}

void TForm2::SaverOnClick() {
    if (SaverSwitch == 1) {
        showSaverOff();
        ui->SaverOn->setText(kSwitchOnCaption);
        SaverSwitch = 2;
        // Only the line and its number become 0; the greyed box keeps its text. With 15 in the
        // box, switching off stores "0", and switching on again reads "15" back from the box.
        settingsCopy_.SaverStart = "0";
        lineValues_.SaverStart = 0;
        return;
    }
    for (QCheckBox* box : pieceBoxes(*ui)) {
        // The pieces come back unchecked: showSaverOff cleared them, and their earlier state is
        // not restored.
        box->setChecked(false);
        box->setEnabled(true);
    }
    for (QWidget* box : saverValueBoxes(*ui))
        box->setEnabled(true);
    ui->SaverOn->setText(kSwitchOffCaption);
    SaverSwitch = 1;
    settingsCopy_.SaverStart = boxText(*ui->SaverStart);
    lineValues_.SaverStart = FieldValue(settingsCopy_.SaverStart);
}

void TForm2::SaverStartChange() {
    keepInRange(*ui->SaverStart, 0, context_.dialogs, this);
    // Read after the range check, so that the line takes the text as the check leaves it. The size
    // handlers below keep the same order.
    settingsCopy_.SaverStart = boxText(*ui->SaverStart);
    lineValues_.SaverStart = FieldValue(settingsCopy_.SaverStart);
}

void TForm2::TimeFontChange() {
    keepInRange(*ui->TimeFont, 1, context_.dialogs, this);
    // lineValues_ is not renewed for the sizes, since only FormActivate uses them, straight after
    // reading the file.
    settingsCopy_.TimeFontSize = boxText(*ui->TimeFont);
}

void TForm2::DateFontChange() {
    keepInRange(*ui->DateFont, 1, context_.dialogs, this);
    settingsCopy_.DateFontSize = boxText(*ui->DateFont);
}

void TForm2::WordFontChange() {
    keepInRange(*ui->WordFont, 1, context_.dialogs, this);
    settingsCopy_.MottoFontSize = boxText(*ui->WordFont);
}

void TForm2::WordChange() {
    settingsCopy_.Motto = boxText(*ui->Word);
}

// Runs for the dialog's own changes too, which is how showSaverOff gets its zeros into the copy.
void TForm2::TimeModeClick() {
    settingsCopy_.TimeMode.setNumber(switchCode(*ui->TimeMode));
}
void TForm2::DateModeClick() {
    settingsCopy_.DateMode.setNumber(switchCode(*ui->DateMode));
}
void TForm2::WordModeClick() {
    settingsCopy_.MottoMode.setNumber(switchCode(*ui->WordMode));
}

ColorButton TForm2::backColor() const {
    return {*ui->BackColor, *ui->SampleBack, ColorButton::Sample::Background};
}

void TForm2::BackColorClick() {
    settingsCopy_.BackColor.setNumber(backColor().choose(ColorDialog1, context_.dialogs, this));
}

// The one place where the dialog writes the exchange file. Closed without OK, it leaves the file
// as it was, although the changes remain in the class-wide copy.
void TForm2::OkButtonClick() {
    dedid::settings::writeDocumentSettingsFile(exchangeFilePath(), settingsCopy_,
                                               dedid::settings::DocumentFile::Exchange);
}
