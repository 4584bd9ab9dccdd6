/*
 * Downloads pictures into images, keeps picture files in the data folder, runs the scale animation
 * and formats amounts and share texts. Both download entry points end in Fetch, which waits for
 * the HTTP answer as a sequence of this component, decodes it and places either the picture or the
 * default one. File calls first pass their path through Resolve, and file and network bytes alike
 * go through Decode. The shared services are looked up through UIManager::instance at each use, so
 * a missing registry or service leads to a fallback, an empty result or a logged warning.
 */
#include "shell/UtilityManager.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "platform/http/HttpClient.h"
#include "platform/json/JsonReader.h"
#include "platform/log/DebugLog.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/DataFolder.h"
#include "shell/Art.h"
#include "shell/AssetOfGame.h"
#include "shell/NodeRef.h"
#include "shell/UIManager.h"
#include "shell/Widgets.h"

namespace qirova {

namespace fs = std::filesystem;
using platform::Log;

namespace {

// Null while no registry exists. A non-null result can still have empty members, so callers test
// both the pointer and the service they need.
const AppServices* Services() {
    return UIManager::instance ? &UIManager::instance->services : nullptr;
}

// Used for log text only; the path that is opened keeps its own separators.
std::string Backslashed(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// The registry's default picture wins when it is set; otherwise the one from the art module is
// used, so a failed download does not depend on the registry.
eng::SpriteRef DefaultPicture() {
    if (UIManager::instance && UIManager::instance->assetOfGame &&
        UIManager::instance->assetOfGame->spDefaultImage)
        return UIManager::instance->assetOfGame->spDefaultImage;
    return art::DefaultProfilePicture();
}

// Null for a missing decoder, empty bytes or undecodable data, each with its own warning. `what`
// names the caller and source in the log.
eng::SpriteRef Decode(const std::vector<uint8_t>& bytes, const std::string& what) {
    const AppServices* services = Services();
    if (!services || !services->imageCodec) {
        Log::Warning(what + ": no picture decoder");
        return nullptr;
    }
    if (bytes.empty()) {
        Log::Warning(what + ": empty picture");
        return nullptr;
    }
    eng::TexturePtr texture = services->imageCodec->Decode(bytes.data(), bytes.size());
    if (!texture) {
        Log::Warning(what + ": not a PNG or JPEG picture");
        return nullptr;
    }
    return eng::MakeSprite(std::move(texture));
}

// Takes the spinner away however the download ends, also when its sequence is stopped.
struct SpinnerGuard {
    // A reference rather than a pointer, because the spinner sits under the image's node and may
    // be destroyed with it before the download ends.
    NodeRef spinner;
    ~SpinnerGuard() {
        if (eng::Node* s = spinner.Get()) s->Destroy();
    }
};

// Cancels the transfer when the sequence that waits for it is dropped.
struct PendingGet {
    // A plain pointer, so the client must outlive the waiting sequence. `done` is shared with the
    // reply callback, and once it is true the destructor leaves the finished request alone.
    platform::HttpClient* http;
    platform::HttpRequestId id;
    std::shared_ptr<bool> done;
    ~PendingGet() {
        if (!*done) http->Cancel(id);
    }
};

}  // namespace

// The most recently built object becomes the shared one.
UtilityManager::UtilityManager() {
    Instance = this;
}

UtilityManager::~UtilityManager() {
    // Clears the pointer only if it still names this object, so destroying an older one does not
    // unhook its successor.
    if (Instance == this) Instance = nullptr;
}

// Null without a registry or without settings; the version and store link getters turn that into
// an empty string and a warning.
const platform::AppSettings* UtilityManager::Settings() const {
    const AppServices* services = Services();
    return services ? services->settings : nullptr;
}

// The private client is made on first need and then kept, so repeated downloads without a shared
// client use the same one.
platform::HttpClient& UtilityManager::Http() {
    const AppServices* services = Services();
    if (services && services->http) return *services->http;
    if (!ownHttp) ownHttp = std::make_unique<platform::HttpClient>();
    return *ownHttp;
}

// Polls by the same preference as Http(), shared client first, but does not create a client just
// to poll it.
void UtilityManager::Update() {
    const AppServices* services = Services();
    if (services && services->http)
        services->http->Poll();
    else if (ownHttp)
        ownHttp->Poll();
}

// ---- downloads ----

void UtilityManager::DownloadImage(const std::string& url, eng::Image* imgSource, bool displayLoader,
                                   bool dontUpdateProfile) {
    StartSequence(GetImage(url, imgSource, displayLoader, dontUpdateProfile));
}

// Takes the URL by value because the sequence outlives the call that started it, and a reference
// could dangle after the first wait. The flag is inverted on its way to Fetch.
eng::Sequence UtilityManager::GetImage(std::string url, eng::Image* imgSource, bool displayLoader,
                                       bool dontUpdateProfile) {
    co_await Fetch(std::move(url), imgSource, displayLoader, !dontUpdateProfile, "GetImage");
}

void UtilityManager::DownloadImageNormal(const std::string& url, eng::Image* imgSource, bool displayLoader) {
    StartSequence(DownloadImageIEnum(url, imgSource, displayLoader));
}

eng::Sequence UtilityManager::DownloadImageIEnum(std::string url, eng::Image* imgSource, bool displayLoader) {
    co_await Fetch(std::move(url), imgSource, displayLoader, false, "DownloadImageIEnum");
}

eng::Sequence UtilityManager::Fetch(std::string url, eng::Image* imgSource, bool displayLoader,
                                    bool updateProfile, std::string logName) {
    // The image can be destroyed during the wait. The raw pointer is used only before the first
    // suspension; afterwards the code goes through this reference.
    ComponentRef<eng::Image> target(imgSource);
    Log::Debug("url => " + url);
    SpinnerGuard spinner;
    if (displayLoader && imgSource) {
        eng::Node& holder = imgSource->GetNode();
        UIManager* ui = UIManager::instance;
        eng::Node* made = ui && ui->downloadSpinnerTemplate ? ui->downloadSpinnerTemplate(holder)
                                                            : widgets::MakeDownloadSpinner(holder);
        if (made) {
            made->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            made->SetPosition({0, 0});
            spinner.spinner = NodeRef(made);
        }
    }

    // Shared ownership lets the reply callback write its result without touching the sequence's
    // own frame, which may already be gone.
    auto done = std::make_shared<bool>(false);
    auto response = std::make_shared<platform::HttpResponse>();
    platform::HttpClient& http = Http();
    platform::HttpRequestId id = http.Get(url, [done, response](const platform::HttpResponse& r) {
        *response = r;
        *done = true;
    });
    {
        // Lives only for the wait: if the sequence is dropped here the request is cancelled, and
        // after a normal answer the guard ends without effect.
        PendingGet pending{&http, id, done};
        // named, not a temporary: g++ 12 destroys a capturing lambda temporary inside co_await twice
        eng::Until answered{[done] { return *done; }};
        co_await std::move(answered);
    }

    // Stays null on both a failed request and an undecodable body, so the two cases meet in the
    // default picture below.
    eng::SpriteRef picture;
    if (!response->ok())
        Log::Warning(logName + ": " + url + " failed: " + response->error);
    else
        picture = Decode(response->body, logName + ": " + url);

    if (eng::Image* image = target.Get()) {
        if (picture) {
            image->SetSprite(picture);
            // Reached only with a decoded picture, so the default shown after a failure is not
            // spread to the user's other places.
            if (updateProfile && UIManager::instance) UIManager::instance->SetUploadimageProfilePic(picture);
        } else {
            image->SetSprite(DefaultPicture());
        }
    } else {
        Log::Debug(logName + ": the image for " + url + " is gone; nothing placed");
    }
}

// ---- files ----

std::string UtilityManager::PersistentDataPath() const {
    const AppServices* services = Services();
    return services && services->dataFolder ? services->dataFolder->Path().string() : std::string();
}

std::optional<fs::path> UtilityManager::Resolve(const std::string& path, std::string& error) const {
    const AppServices* services = Services();
    const platform::DataFolder* folder = services ? services->dataFolder : nullptr;
    if (path.empty()) {
        error = "empty path";
        return std::nullopt;
    }
    fs::path p(path);
    // Runs before any normalising, so a ".." is refused rather than folded away. "pics/a.png"
    // passes; "pics/../a.png" fails, and so does "pics/", whose trailing slash yields an empty
    // last part.
    for (const auto& part : p.relative_path()) {
        if (part.empty() || part == "." || part == ".." || part.string().find('\\') != std::string::npos) {
            error = "not a file name inside the data folder";
            return std::nullopt;
        }
    }
    if (p.is_absolute()) {
        if (!folder) return p.lexically_normal();
        // With the folder at /data/app, /data/app/pics/a.png becomes pics/a.png, while
        // /data/other/a.png becomes ../other/a.png and is refused. An empty result means no
        // relative path exists between the two.
        fs::path rel = p.lexically_normal().lexically_relative(folder->Path().lexically_normal());
        if (rel.empty() || *rel.begin() == "..") {
            error = "outside the data folder";
            return std::nullopt;
        }
        p = rel;
    }
    if (!folder) {
        error = "no data folder";
        return std::nullopt;
    }
    // The data folder has the last word on the name; its refusal comes back as an empty optional
    // with the error text set.
    auto inside = folder->FilePath(p.generic_string());
    if (!inside) error = "not a file name inside the data folder";
    return inside;
}

// Returns nothing to the caller: every failure handled here ends in two log warnings.
void UtilityManager::saveImage(const std::string& path, const std::vector<uint8_t>& imageBytes) {
    std::string error;
    auto fail = [&](const std::string& why) {
        Log::Warning("Failed To Save Data to: " + Backslashed(path));
        Log::Warning("Error: " + why);
    };
    auto file = Resolve(path, error);
    if (!file) return fail(error);
    std::error_code ec;
    fs::create_directories(file->parent_path(), ec);
    if (ec) return fail(ec.message());
    // write beside it and rename, so a crash leaves the old picture or the new one
    fs::path temp = *file;
    // "a.png" is written as "a.png.part" in the same directory, which keeps the later rename
    // within one folder.
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return fail("cannot open " + temp.string() + " for writing");
        out.write(reinterpret_cast<const char*>(imageBytes.data()), std::streamsize(imageBytes.size()));
        // Pushes buffered bytes out so that a write error shows in the check below. Leaving the
        // block then closes the file before it is renamed.
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temp, ec);
            return fail("write failed");
        }
    }
    fs::rename(temp, *file, ec);
    if (ec) {
        // A second error code keeps the cleanup from overwriting the rename's error, which is
        // still needed for the log.
        std::error_code ignored;
        fs::remove(temp, ignored);
        return fail(ec.message());
    }
}

std::optional<std::vector<uint8_t>> UtilityManager::loadImage(const std::string& path) {
    std::string error;
    auto fail = [&](const std::string& why) -> std::optional<std::vector<uint8_t>> {
        Log::Warning("Failed To Load Data from: " + Backslashed(path));
        Log::Warning("Error: " + why);
        return std::nullopt;
    };
    auto file = Resolve(path, error);
    if (!file) return fail(error);
    std::error_code ec;
    // A missing file is an ordinary outcome and returns without a warning, unlike the failures
    // around it.
    if (!fs::exists(file->parent_path(), ec) || !fs::exists(*file, ec)) return std::nullopt;
    if (fs::is_directory(*file, ec)) return fail("is a folder, not a file");
    std::ifstream in(*file, std::ios::binary);
    if (!in) return fail("cannot open for reading");
    // An empty file yields an empty vector, not an empty optional; GetExistFile then gets null
    // from Decode.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return fail("read failed");
    return bytes;
}

eng::SpriteRef UtilityManager::GetExistFile(const std::string& savePath) {
    auto bytes = loadImage(savePath);
    if (!bytes) return nullptr;
    return Decode(*bytes, "GetExistFile: " + savePath);
}

// ---- animation ----

eng::SequenceHandle UtilityManager::ChangeScale(eng::Node* obj, eng::Vec3 fromScale, eng::Vec3 toScale,
                                                float time) {
    return StartSequence(Scale(obj, fromScale, toScale, time));
}

eng::Sequence UtilityManager::Scale(eng::Node* obj, eng::Vec3 fromScale, eng::Vec3 toScale, float time) {
    NodeRef target(obj);
    // A zero or negative time starts at the end: toScale is written once, and the loop breaks
    // after one frame, before the division by time.
    float p = time > 0 ? 0.0f : 1.0f;
    while (true) {
        eng::Node* n = target.Get();
        // A hidden node is not written while progress runs on. The cap stops a long frame from
        // overshooting toScale.
        if (n && n->ActiveInHierarchy()) n->localScale = eng::Lerp(fromScale, toScale, std::min(p, 1.0f));
        co_await eng::NextFrame{};
        // Tested after the write, so the final scale is applied first. With time 0.5 and frames of
        // 0.125, p takes 0, 0.25, 0.5, 0.75 and 1, then the sequence ends.
        if (p >= 1) break;
        p += DeltaTime() / time;
    }
}

// ---- text and values ----

std::string UtilityManager::ShortestNumber(double amount) {
    if (!std::isfinite(amount)) {
        Log::Warning("ShortestNumber: not a finite number; shown as 0");
        return "0";
    }
    if (amount == 0) return "0";  // no "-0"
    // the shortest fixed text that reads back to the same number; a longer one than a label
    // takes (beyond 16 characters, 1e16 and up) in the shortest form, which may be scientific
    char digits[16];
    if (auto [end, ec] = std::to_chars(digits, digits + sizeof digits, amount, std::chars_format::fixed);
        ec == std::errc())
        return std::string(digits, end);
    char shortest[32];
    // 1e16 needs 17 characters in fixed form, so it lands here and becomes "1e+16".
    auto [end, ec] = std::to_chars(shortest, shortest + sizeof shortest, amount);
    return ec == std::errc() ? std::string(shortest, end) : "0";
}

std::string UtilityManager::DecimalFormat(double myNumber) {
    if (!std::isfinite(myNumber)) {
        Log::Warning("DecimalFormat: not a finite number; shown as 0");
        return "0";
    }
    bool negative = std::signbit(myNumber);
    // Rounded on the shortest decimal text that reads back as the same number, i.e. the amount
    // as the server wrote it: 12.995 is a tie and rounds away from zero to 13.00, although the
    // nearest double lies just below 12.995.
    char digits[400];
    // Works on the absolute value; the sign is put back at the end. The buffer holds any finite
    // double in fixed form, the largest having 309 digits.
    const auto [end, ec] =
        std::to_chars(digits, digits + sizeof digits, std::fabs(myNumber), std::chars_format::fixed);
    std::string s = ec == std::errc() ? std::string(digits, end) : "0";
    size_t dot = s.find('.');
    std::string whole = s.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    // Pads to at least three decimals, so the rounding digit frac[2] exists: 12.5 gives "500" and
    // 7 gives "000".
    frac.resize(std::max<size_t>(frac.size(), 3), '0');
    std::string two = frac.substr(0, 2);
    bool up = frac[2] >= '5';
    std::string rounded = whole + two;  // digits without the point
    if (up) {
        // Carries through trailing nines. 12.995 starts as "1299" and becomes "1300"; 9.999 starts
        // as "999", turns to "000" and gains a leading 1, giving "1000".
        int i = int(rounded.size()) - 1;
        while (i >= 0 && rounded[size_t(i)] == '9') rounded[size_t(i--)] = '0';
        if (i < 0)
            rounded.insert(rounded.begin(), '1');
        else
            ++rounded[size_t(i)];
    }
    const std::string roundedWhole = rounded.substr(0, rounded.size() - 2);
    const std::string decimals = rounded.substr(rounded.size() - 2);
    if (decimals == "00") {
        // the rounded text's own whole part: 9.999 is "10.00" and shows 10, not the 9 before the carry
        const bool zero = roundedWhole.find_first_not_of('0') == std::string::npos;
        // An amount that rounds to nothing loses its minus: -0.004 shows "0", while -3 shows "-3".
        return (negative && !zero ? "-" : "") + roundedWhole;
    }
    // The decimals are not "00" here, so the value is nonzero and a minus is right: -0.005 gives
    // "-0.01".
    return (negative ? "-" : "") + roundedWhole + "." + decimals;
}

std::string UtilityManager::GetApplicationVersion() const {
    if (const platform::AppSettings* s = Settings()) return s->version;
    Log::Warning("GetApplicationVersion: no settings");
    return "";
}

std::string UtilityManager::GetAppStoreLink() const {
    if (const platform::AppSettings* s = Settings()) return s->storeLink;
    Log::Warning("GetAppStoreLink: no settings");
    return "";
}

// The referral code comes only from the signed-in player; without one the brackets stay empty and
// the link falls back to the settings, or to nothing.
std::string UtilityManager::GetNormalWinningShareText(double winningAmount) const {
    std::string code, link;
    const PlayerDetails* user = UIManager::instance && UIManager::instance->assetOfGame &&
                                        UIManager::instance->assetOfGame->SavedLoginData
                                    ? &*UIManager::instance->assetOfGame->SavedLoginData
                                    : nullptr;
    if (user) {
        code = user->refferal_code;
        link = user->updatedAPKLink;
    } else {
        Log::Warning("GetNormalWinningShareText: nobody is signed in; the text has no referral code");
        if (const platform::AppSettings* s = Settings()) link = s->contacts.updatedAPKLink;
    }
    // Begins with the bracket that closes the one opened before the code in both texts.
    const std::string tail =
        ") & Get 10 Joining Bonus For Real Money Game Play,\n\nDownload App Click Now\xF0\x9F\x91\x87\n";
    // Zero and negative amounts take the plain invitation below, which mentions no win.
    if (winningAmount > 0) {
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, winningAmount, std::chars_format::fixed);
        // 1250.5 is shown as "1250.5". An amount too long for the buffer falls back to
        // std::to_string, which writes six decimals.
        std::string amount = ec == std::errc() ? std::string(buf, end) : std::to_string(winningAmount);
        return "I Win Rs. " + amount + " On Qirova, Use My Code :-  (" + code + tail + link;
    }
    return "Dear Friend, Use My Code :-  (" + code + tail + link;
}

std::string UtilityManager::GetPacketString(const std::string& packet) {
    return platform::PacketString(packet);
}

}  // namespace qirova
