// The settings-file readers take any bytes without crashing, hanging or growing: the startup
// configuration with both sets of read limits, the per-document file, the exchange file and the
// recent-files list. Whatever they read must write out and read back the same.
#include "core/recent/recent_files.h"
#include "core/settings/document_file.h"
#include "core/settings/startup_config.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace dedid;

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    for (const settings::StartupReadLimits& limits :
         {settings::kStartupReadLimits, settings::kStartupDialogReadLimits}) {
        settings::StartupSettings record;
        settings::loadStartupConfig(bytes, record, limits);
        const std::string written = settings::saveStartupConfig(record);
        settings::StartupSettings again;
        settings::loadStartupConfig(written, again, limits);
        check(settings::saveStartupConfig(again) == written);
    }

    for (settings::DocumentFile file :
         {settings::DocumentFile::PerDocument, settings::DocumentFile::Exchange}) {
        settings::DocumentSettings record;
        settings::loadDocumentSettings(bytes, record, file);
        (void)settings::saverDelaySeconds(record);
        const std::string written = settings::saveDocumentSettings(record, file);
        settings::DocumentSettings again;
        settings::loadDocumentSettings(written, again, file);
        check(settings::saveDocumentSettings(again, file) == written);
    }

    recent::RecentFiles list;
    list.load(bytes);
    const std::string written = list.save();
    recent::RecentFiles again;
    again.load(written);
    check(again.save() == written);
    return 0;
}
