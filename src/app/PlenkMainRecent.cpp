// The recent-files list, its menu items and its file.

#include "app/PlenkMain.h"

#include "platform/Utf8.h"
#include "ui_PlenkMain.h"

using dedid::platform::toQString;

std::array<QAction*, 5> TDedidErezar::recentItems(bool popup) const {
    if (popup)
        return {ui->OldName11, ui->OldName21, ui->OldName31, ui->OldName41, ui->OldName51};
    return {ui->OldName1, ui->OldName2, ui->OldName3, ui->OldName4, ui->OldName5};
}

void TDedidErezar::showRecentFiles() {
    const auto fileItems = recentItems(false);
    const auto popupItems = recentItems(true);
    auto show = [](QAction* action, const dedid::recent::MenuItem& item) {
        // A menu takes '&' for a mnemonic; a path shows it as it is.
        action->setText(toQString(item.caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
        action->setVisible(item.visible);
    };
    for (std::size_t i = 0; i < fileItems.size(); ++i) {
        const int k = static_cast<int>(i) + 1; // the list counts its slots from 1
        show(fileItems[i], recent_.fileItem(k));
        show(popupItems[i], recent_.popupItem(k));
    }
}

void TDedidErezar::AddRecentFile(const QString& path) {
    recent_.AddRecentFile(path.toStdString());
    showRecentFiles();
}

void TDedidErezar::LoadRecentFiles() {
    recent_.LoadRecentFiles(SettingsDirectory().toStdString());
    showRecentFiles();
}

void TDedidErezar::SaveRecentFiles() {
    recent_.SaveRecentFiles(SettingsDirectory().toStdString());
}

void TDedidErezar::OldNameClick(int slot) {
    if (!ConfirmSaveChanges())
        return;
    // The popup item's caption is the File-menu item's once a path is in the list; before
    // that only the popup's "なし" can be chosen, and it is what the command tries to open.
    SetCarrier(QStringLiteral(" %1 ").arg(toQString(recent_.popupItem(slot).caption)));
    OpenCarriedPath();
}
