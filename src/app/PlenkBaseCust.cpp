/*
 * Lets the user choose the startup face, size and two colours, and writes them to the startup
 * configuration file on OK. Creation reads the file into the class-wide settingsCopy_ and fills
 * the controls; activation then applies the size that was read. From there each change handler
 * updates the sample and stores its value in the copy. RichEdit1 serves as a hidden scratch
 * editor: a face or size is set on its selection, and the size stored is the one it reports back.
 */
#include "app/PlenkBaseCust.h"

#include "core/settings/startup_config.h"
#include "platform/Colors.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/NumberBox.h"
#include "ui_PlenkBaseCust.h"

using dedid::platform::boxValue;
using dedid::platform::ColorButton;
using dedid::platform::colorFromValue;
using dedid::platform::fontColor;
using dedid::platform::guarded;
using dedid::platform::keepInRange;
using dedid::platform::kMaxSize;
using dedid::platform::valueFromColor;
using dedid::settings::FieldValue;
using dedid::settings::SettingsField;
using dedid::settings::StartupSettings;

namespace {

// The dialog reads the face index with room to spare.
constexpr std::size_t kFaceIndexCapacity = 30;

StartupSettings dialogCopy() {
    StartupSettings copy;
    copy.FontIndex = SettingsField(kFaceIndexCapacity);
    return copy;
}

} // namespace

StartupSettings TForm3::settingsCopy_ = dialogCopy();

TForm3::TForm3(const DialogContext& context, QWidget* parent)
    : DialogForm(parent), ui(new Ui::TForm3), context_(context) {
    ui->setupUi(this);
    setUpForm(12, ui->OkButton, ui->Button1);
    ui->UpDown1->setBuddy(ui->FontSize);
    ui->UpDown1->setRange(1, kMaxSize);
    ui->UpDown1->setPosition(10);

    dedid::platform::setUpFaceBox(*ui->FontName);
    // Connected only after the ranges and starting positions are set, so that this set-up cannot
    // reach settingsCopy_ through the handlers. Choosing an item can raise both signals of the
    // face box; the second run of FontNameChange just stores the same values again.
    onEvent(ui->FontName, &QComboBox::currentIndexChanged, [this] { FontNameChange(); });
    onEvent(ui->FontName, &QComboBox::editTextChanged, [this] { FontNameChange(); });
    onEvent(ui->FontSize, &QLineEdit::textChanged, [this] { FontSizeChange(); });
    onEvent(ui->MojiColor, &QPushButton::clicked, [this] { MojiColorClick(); });
    onEvent(ui->BackColor, &QPushButton::clicked, [this] { BackColorClick(); });
    // RichEdit1 is never shown, so its selection never changes; FormCreate asks it once.
    guarded([this] { FormCreate(); });
}

TForm3::~TForm3() = default;

// Goes by the current item and not by the edit field, so a half-typed name does not change the
// face.
QString TForm3::currentFace() const {
    // itemText gives the empty text when there is no current item.
    return dedid::platform::cutFaceName(ui->FontName->itemText(ui->FontName->currentIndex()));
}

void TForm3::setSampleFace(const QString& face) {
    QFont f = ui->FontSample->font();
    f.setFamily(face);
    ui->FontSample->setFont(f);
    ui->FontSample->adjustSize();
}

void TForm3::setSampleSize(int points) {
    // A font has no size of 0 or less; such a size leaves the sample as it is.
    if (points <= 0)
        return;
    QFont f = ui->FontSample->font();
    f.setPointSize(points);
    ui->FontSample->setFont(f);
    ui->FontSample->adjustSize();
}

void TForm3::FormCreate() {
    dedid::settings::readStartupConfigFile(context_.settingsDirectory.toStdString(), settingsCopy_,
                                           dedid::settings::kStartupDialogReadLimits);
    textColor().show(colorFromValue(FieldValue(settingsCopy_.TextColor)));
    backColor().show(colorFromValue(FieldValue(settingsCopy_.BackColor)));
    // Taken out of the copy now, because RichEdit1SelectionChange below changes the size box, and
    // FontSizeChange then overwrites FontSize with the hidden editor's size. FormActivate puts the
    // captured size back.
    capturedSize_ = FieldValue(settingsCopy_.FontSize);
    dedid::platform::fillFaceList(*ui->FontName);
    ui->FontName->setCurrentIndex(dedid::platform::startupFace(*ui->FontName,
                                                               context_.settingsDirectory,
                                                               FieldValue(settingsCopy_.FontIndex))
                                      .index);
    const QString face = currentFace();
    ui->RichEdit1->setSelFaceName(face);
    setSampleFace(face);
    RichEdit1SelectionChange();
}

void TForm3::FormActivate() {
    ui->RichEdit1->setSelFaceName(currentFace());
    // Set directly as well, because the size box sends no textChanged when it already shows this
    // number. Otherwise the next line runs FontSizeChange: a captured 9 goes to RichEdit1, the
    // sample and the copy.
    setSampleSize(capturedSize_);
    ui->FontSize->setText(QString::number(capturedSize_));
}

// Fills the boxes from the hidden editor. BoxesUpdating keeps the handlers from writing back into
// the editor and the sample meanwhile, but they still store the index and size in settingsCopy_.
void TForm3::RichEdit1SelectionChange() {
    BoxesUpdating = true;
    ui->FontSize->setText(QString::number(ui->RichEdit1->selSize()));
    ui->FontName->setEditText(ui->RichEdit1->selFaceName());
    BoxesUpdating = false;
}

void TForm3::FontNameChange() {
    if (!BoxesUpdating) {
        const QString face = currentFace();
        ui->RichEdit1->setSelFaceName(face);
        setSampleFace(face);
    }
    settingsCopy_.FontIndex.setNumber(ui->FontName->currentIndex());
}

void TForm3::FontSizeChange() {
    const std::int32_t value = boxValue(*ui->FontSize);
    // A 0 skips the range check and leaves editor and sample alone; the copy then takes the size
    // RichEdit1 already has.
    if (!BoxesUpdating && value != 0) {
        keepInRange(*ui->FontSize, 1, context_.dialogs, this);
        // The box is read again instead of using value, so that a correction made by the range
        // check counts.
        ui->RichEdit1->setSelSize(boxValue(*ui->FontSize));
        setSampleSize(boxValue(*ui->FontSize));
    }
    settingsCopy_.FontSize.setNumber(ui->RichEdit1->selSize());
}

ColorButton TForm3::textColor() const {
    return {*ui->MojiColor, *ui->FontSample, ColorButton::Sample::Text};
}

ColorButton TForm3::backColor() const {
    return {*ui->BackColor, *ui->SampleBack, ColorButton::Sample::Background};
}

void TForm3::MojiColorClick() {
    settingsCopy_.TextColor.setNumber(textColor().choose(ColorDialog1, context_.dialogs, this));
}

void TForm3::BackColorClick() {
    settingsCopy_.BackColor.setNumber(backColor().choose(ColorDialog1, context_.dialogs, this));
}

void TForm3::OkButtonClick() {
    // The buttons' font colours hold the chosen colours, so the copy gets both even if neither
    // button was clicked.
    settingsCopy_.TextColor.setNumber(valueFromColor(fontColor(*ui->MojiColor)));
    settingsCopy_.BackColor.setNumber(valueFromColor(fontColor(*ui->BackColor)));
    dedid::settings::writeStartupConfigFile(context_.settingsDirectory.toStdString(),
                                            settingsCopy_);
    // The index is -1 when no item is current, and then there is no face name to keep.
    if (ui->FontName->currentIndex() >= 0)
        dedid::platform::keepChosenFace(context_.settingsDirectory,
                                        FieldValue(settingsCopy_.FontIndex), currentFace());
}
