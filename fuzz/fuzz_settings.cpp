// Fuzzes the settings-file loader on the bytes of a "Config.cfg": text decoding, the JSON object
// and its values. A file the loader accepts must save, and its saved text must load back to the
// same text (the saved form is the loader's fixed point).
#include <cstdint>
#include <cstdlib>
#include <cstdio>

#include "core/settings/settings_file.h"
#include "qt/settings/settings_store.h"

namespace {

constexpr loomgate::TDateTime kNow = 45788.5;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_settings: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace loomgate;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TSettingsCore settings;
    try {
        settings = SettingsFromText(DecodeSettingsText(bytes), kNow);
    } catch (const SettingsError&) {
        return 0;
    }
    std::string saved;
    try {
        saved = WriteSettingsText(settings);
    } catch (const SettingsError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        Fail("settings that loaded can not be saved");
    }
    TSettingsCore reloaded;
    try {
        reloaded = SettingsFromText(DecodeSettingsText(QByteArray::fromStdString(saved)), kNow);
    } catch (const SettingsError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        Fail("the saved settings text does not load");
    }
    if (WriteSettingsText(reloaded) != saved)
        Fail("saving the reloaded settings gives another text");
    return 0;
}
