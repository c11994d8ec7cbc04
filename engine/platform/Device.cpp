/*
 * Answers questions about the machine and the install, and passes a few requests on to the system:
 * opening links, quitting and showing toasts. The install identifier and the quit handler are
 * process-wide, so each has its own mutex, while each desktop helper guards its own toast list.
 * Store links from the helper go through the same URL check and process launch as any other link.
 * A toast lives from ShowToast until enough Update calls have used up its time.
 */
#include "engine/platform/Device.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Http.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <random>
#include <spawn.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace engine {

namespace {

// A function-local static is built on first use, so code that runs during static initialisation of
// another file can already call it.
std::mutex& QuitMutex() {
    static std::mutex mutex;
    return mutex;
}

// Read or replace the handler only while holding QuitMutex.
std::function<void()>& QuitHandler() {
    static std::function<void()> handler;
    return handler;
}

std::string RandomIdentifier() {
    std::random_device device;
    std::array<std::uint32_t, 4> words{};
    for (auto& word : words) {
        word = device();
    }
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (const auto word : words) {
        // Takes the highest four bits first and keeps leading zeros, so 0x0A2B3C4D becomes
        // "0a2b3c4d". Four words of eight digits give the 32 characters that IsIdentifier demands.
        for (int shift = 28; shift >= 0; shift -= 4) {
            id += hex[(word >> shift) & 0xF];
        }
    }
    return id;
}

// Uppercase digits or a trailing newline make the stored text invalid, and DeviceUniqueIdentifier
// then replaces it with a new identifier.
bool IsIdentifier(std::string_view text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}

} // namespace

AppVersion Device::GetAppVersion() {
    return {VELK_APP_VERSION_NAME, static_cast<std::int64_t>(VELK_APP_VERSION_CODE)};
}

int Device::SystemMemoryMB() {
    struct sysinfo info {};
    if (::sysinfo(&info) != 0) {
        return 0;
    }
    // totalram counts units of mem_unit bytes, and widening before the multiplication keeps it
    // from overflowing where unsigned long has 32 bits. For example, 4194304 units of 4096 bytes
    // are 17179869184 bytes, or 16384 MB.
    const auto bytes = static_cast<unsigned long long>(info.totalram) * info.mem_unit;
    return static_cast<int>(bytes / (1024ull * 1024ull));
}

std::string Device::DeviceUniqueIdentifier() {
    static std::mutex mutex;
    // Held across read, create and write; otherwise two threads on a first run could each make an
    // identifier and return different ones.
    const std::lock_guard lock(mutex);
    const auto folder = PlatformFiles::PersistentDataPath();
    const auto file = folder / "device-id";
    if (const auto stored = PlatformFiles::ReadText(file)) {
        if (IsIdentifier(*stored)) {
            return *stored;
        }
    }
    const std::string id = RandomIdentifier();
    const auto created = PlatformFiles::CreateFolder(folder);
    // When the folder could not be created, its failure is carried on, so the warning below gives
    // the first cause.
    const auto written = created ? PlatformFiles::WriteText(file, id) : created;
    if (!written) {
        Log::Warning("Device: cannot keep the install identifier: " + written.error);
    }
    return id;
}

std::string Device::LanguageFromLocale(std::string_view locale) {
    std::string code;
    // Stops at the first non-letter, so "de_DE.UTF-8" yields "de". The whole code must match an
    // entry: "deu" or an empty text ends as "Unknown".
    for (const char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            break;
        }
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    struct Entry {
        const char* code;
        const char* name;
    };
    static const Entry table[] = {
        {"en", "English"},   {"ru", "Russian"},   {"de", "German"},  {"fr", "French"},    {"es", "Spanish"},
        {"pt", "Portuguese"}, {"it", "Italian"},  {"zh", "Chinese"}, {"ja", "Japanese"},  {"ko", "Korean"},
        {"tr", "Turkish"},   {"pl", "Polish"},    {"uk", "Ukrainian"}, {"ar", "Arabic"},  {"nl", "Dutch"},
        {"sv", "Swedish"},   {"cs", "Czech"},     {"id", "Indonesian"}, {"vi", "Vietnamese"}, {"th", "Thai"},
        {"hu", "Hungarian"}, {"ro", "Romanian"},  {"el", "Greek"},   {"fi", "Finnish"},   {"da", "Danish"},
        {"no", "Norwegian"}, {"nb", "Norwegian"}, {"he", "Hebrew"},  {"be", "Belarusian"}, {"bg", "Bulgarian"},
    };
    for (const auto& entry : table) {
        if (code == entry.code) {
            return entry.name;
        }
    }
    return "Unknown";
}

std::string Device::SystemLanguage() {
    // This is the POSIX order of precedence. An empty variable counts as unset, and the first one
    // with a value decides, even if its language is not in the table.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(variable); value && *value) {
            const std::string_view locale(value);
            // The rfind call with position 0 is a prefix test that catches "C.UTF-8". Without this
            // case, the plain C locale would be reported as "Unknown".
            if (locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) {
                return "English";
            }
            return LanguageFromLocale(locale);
        }
    }
    return "English";
}

bool Device::OpenUrl(std::string_view url, const std::string& browserProgram) {
    if (!IsFetchableUrl(url) || std::any_of(url.begin(), url.end(), [](char c) {
            // The cast matters where char is signed: the UTF-8 byte 0xC3 would be negative there,
            // and so be taken for a control character.
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        })) {
        Log::Error("Device: refused to open '" + std::string(url) + "': only http and https links are opened");
        return false;
    }
    if (browserProgram.empty()) {
        Log::Info("Device: open URL " + std::string(url));
        return true;
    }
    // The URL goes to the program as one argument; no shell ever sees it.
    std::string program = browserProgram;
    std::string argument(url);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // Searches PATH for the program and returns an error number directly instead of setting errno.
    // Success means that the process was started, not that the page was shown.
    if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        Log::Error("Device: cannot start the browser '" + browserProgram + "'");
        return false;
    }
    // Someone must wait for the child or it stays behind as a zombie. The detached thread does so
    // without blocking the caller, and holds its own copy of pid because the local variable is
    // gone by then.
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return true;
}

void Device::Quit() {
    std::function<void()> handler;
    {
        const std::lock_guard lock(QuitMutex());
        // Copied so that it can be called after the lock is released. A handler that calls
        // SetQuitHandler would otherwise deadlock on the mutex.
        handler = QuitHandler();
    }
    Application::Quit();
    if (handler) {
        handler();
    }
}

bool Device::QuitRequested() {
    return Application::IsQuitRequested();
}

void Device::SetQuitHandler(std::function<void()> handler) {
    const std::lock_guard lock(QuitMutex());
    QuitHandler() = std::move(handler);
    Application::ClearQuitRequest();
}

// --- DesktopAndroidHelper -----------------------------------------------------------------------------------

void DesktopAndroidHelper::OpenLinkInPlayStore(const std::string& url) {
    // The result is dropped here, so a refused link or a browser that does not start shows up only
    // in the log.
    Device::OpenUrl(url, settings_.browserProgram);
}

void DesktopAndroidHelper::ShowToast(const std::string& text) {
    Log::Info("Toast: " + text);
    const std::lock_guard lock(mutex_);
    toasts_.push_back({text, settings_.toastSeconds});
}

void DesktopAndroidHelper::Update(float unscaledDeltaTime) {
    const std::lock_guard lock(mutex_);
    for (auto& toast : toasts_) {
        // A negative frame time counts as zero and cannot lengthen a toast. With 2.0 seconds and
        // steps of 0.5, the toast reaches 0.0 on the fourth update and is removed in that same
        // call.
        toast.secondsLeft -= std::max(0.0f, unscaledDeltaTime);
    }
    std::erase_if(toasts_, [](const Toast& toast) { return toast.secondsLeft <= 0.0f; });
}

std::vector<Toast> DesktopAndroidHelper::ActiveToasts() const {
    // Returns a copy made under the lock, so the caller can go through it while other threads add
    // or expire toasts.
    const std::lock_guard lock(mutex_);
    return toasts_;
}

} // namespace engine
