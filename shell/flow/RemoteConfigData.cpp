/*
 * Fetches the remote configuration once when the component wakes, keeps the store version record
 * and the withdrawTest flag from it, and offers an app update when asked. Fetch picks the address
 * by server and passes the reply to ApplyRemoteSettings, which stores both values or neither.
 * UpdateAppRequest works on what was stored, so it must come after a successful fetch to have an
 * effect; before that it only logs. Requests go through the registry's HTTP client, or through an
 * own one that Update has to poll.
 */
#include "shell/flow/RemoteConfigData.h"

#include <cctype>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/http/HttpClient.h"
#include "platform/interfaces/SystemShell.h"
#include "platform/json/JsonReader.h"
#include "platform/log/DebugLog.h"
#include "platform/storage/AppSettings.h"
#include "shell/MessagePanel.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"

namespace qirova {

using platform::Log;

RemoteConfigData::RemoteConfigData() = default;

// Only the registered object clears the pointer; destroying a second one leaves the first in
// place.
RemoteConfigData::~RemoteConfigData() {
    if (instance == this) instance = nullptr;
}

// The fallback covers calls made before the builder has assigned uiManager.
UIManager* RemoteConfigData::Ui() const {
    return uiManager ? uiManager : UIManager::instance;
}

std::string RemoteConfigData::EnvironmentFor(SERVER server) {
    switch (server) {
        case SERVER::Developer:
            return "Developer";
        case SERVER::Staging:
            return "Staging";
        // Any server other than the two above reads the production configuration.
        default:
            return "Production";
    }
}

void RemoteConfigData::Awake() {
    if (!instance) instance = this;
    Fetch();
}

void RemoteConfigData::Fetch() {
    UIManager* ui = Ui();
    const platform::AppSettings* settings = ui ? ui->services.settings : nullptr;
    if (!ui || !settings) {
        Log::Warning("RemoteConfigData: no settings; the remote configuration is not fetched");
        return;
    }
    const std::string environment = EnvironmentFor(ui->server);
    auto it = settings->remoteConfig.find(environment);
    if (it == settings->remoteConfig.end() || it->second.empty()) {
        Log::Warning("RemoteConfigData: no remote configuration address for " + environment);
        return;
    }
    platform::HttpClient* http = ui->services.http;
    if (!http) {
        // The client is a member because the request outlives this call and Update must go on
        // polling it.
        ownHttp = std::make_unique<platform::HttpClient>();
        http = ownHttp.get();
    }
    Log::Debug("RemoteConfigData: fetching the " + environment + " configuration");
    fetchPending = true;
    // The reply can come after this component is destroyed. The weak pointer expires with it, and
    // is tested before any member is touched through the captured this.
    std::weak_ptr<int> alive = life;
    http->Get(it->second, [this, alive](const platform::HttpResponse& response) {
        if (alive.expired()) return;
        fetchPending = false;
        if (response.ok()) {
            ApplyRemoteSettings(ConfigOrigin::Remote,
                                std::string(response.body.begin(), response.body.end()));
        } else {
            Log::Warning("RemoteConfigData: fetch failed (" + response.error + "); the defaults stay");
            // The Defaults origin makes the call log and return, so values already held stay as
            // they are.
            ApplyRemoteSettings(ConfigOrigin::Defaults, {});
        }
    });
}

void RemoteConfigData::Update() {
    // a shared client is serviced by the utility service
    if (ownHttp) ownHttp->Poll();
}

// Both keys are read into locals and stored at the very end, so one bad value rejects the whole
// document: a good "appVersionData" beside a "withdrawTest" of "yes" changes nothing. A missing
// key is no error and gives an empty record or false.
void RemoteConfigData::ApplyRemoteSettings(ConfigOrigin origin, const std::string& document) {
    if (origin != ConfigOrigin::Remote) {
        Log::Debug("RemoteConfigData: values from the cache or the defaults; nothing changes");
        return;
    }
    auto read = platform::ReadJson(document);
    if (!read || !read->is_object()) {
        Log::Warning("RemoteConfigData: the fetched document is " +
                     (read ? std::string("not a JSON object") : read.error()) + "; ignored");
        return;
    }
    const nlohmann::json& doc = *read;
    // "appVersionData" is JSON text; an object in its place is read the same way
    nlohmann::json versions = nlohmann::json::object();
    if (auto v = doc.find("appVersionData"); v != doc.end()) {
        auto parsed = v->is_string() ? platform::ReadJson(v->get_ref<const std::string&>())
                                     : platform::Result<nlohmann::json>::Ok(*v);
        if (!parsed || !parsed->is_object()) {
            Log::Warning("RemoteConfigData: \"appVersionData\" is " +
                         (parsed ? std::string("not a JSON object") : parsed.error()) + "; ignored");
            return;
        }
        versions = std::move(*parsed);
    }
    bool test = false;
    if (auto w = doc.find("withdrawTest"); w != doc.end()) {
        if (!w->is_boolean()) {
            Log::Warning("RemoteConfigData: \"withdrawTest\" is not a bool; ignored");
            return;
        }
        test = w->get<bool>();
    }
    Log::Debug("New settings loaded this session; update values accordingly.");
    // From here on appVersionData is set even if it holds no store record, which is how
    // UpdateAppRequest tells "not fetched yet" from "no record".
    appVersionData = AppVersionData::FromJson(versions);
    withdrawTest = test;
}

// Returns 0 both before a fetch and without a Play Store record.
float RemoteConfigData::NewAppVersion() const {
    return appVersionData && appVersionData->playStore ? appVersionData->playStore->newVersion : 0.0f;
}

std::string RemoteConfigData::ProductLink() const {
    return appVersionData && appVersionData->playStore ? appVersionData->playStore->link : std::string();
}

// Accepts "12", "1.25" and ".5"; refuses an empty text, "1.2.3" for its second dot and "1.2b" for
// its letter.
std::optional<float> RemoteConfigData::VersionNumber(const std::string& version) {
    // digits, at most one dot, at least one digit
    size_t digits = 0, dots = 0;
    for (char c : version) {
        // The cast is needed because isdigit is undefined for negative char values.
        if (std::isdigit(static_cast<unsigned char>(c)))
            ++digits;
        else if (c == '.')
            ++dots;
        else
            return std::nullopt;
    }
    if (digits == 0 || dots > 1) return std::nullopt;
    return std::strtof(version.c_str(), nullptr);
}

void RemoteConfigData::UpdateAppRequest() {
    if (!appVersionData) {
        Log::Debug("UpdateAppRequest: no remote configuration yet; nothing offered");
        return;
    }
    if (!appVersionData->playStore) {
        Log::Debug("UpdateAppRequest: no store version record");
        return;
    }
    const std::string versionText =
        UtilityManager::Instance ? UtilityManager::Instance->GetApplicationVersion() : "";
    std::optional<float> version = VersionNumber(versionText);
    if (!version) {
        Log::Warning("UpdateAppRequest: the app version \"" + versionText + "\" is not one decimal number");
        return;
    }
    // A copy, so the texts and the link shown belong to one record even if a later document
    // replaces the stored one.
    const PlatformVersionData store = *appVersionData->playStore;
    // Equal versions offer nothing. A record without newVersion holds 0, which no parsed version
    // is below, so it never prompts either.
    if (*version >= store.newVersion) return;
    UIManager* ui = Ui();
    MessagePanel* panel = ui ? ui->messagePanel : nullptr;
    if (!panel) {
        Log::Warning("UpdateAppRequest: no message popup");
        return;
    }
    // Runs when the player answers, long after this method has returned; it therefore owns its
    // link and looks the registry up afresh.
    auto open = [link = store.link] {
        UIManager* r = UIManager::instance;
        if (r && r->services.system)
            r->services.system->OpenUrl(link);
        else
            Log::Warning("UpdateAppRequest: nothing opens addresses here");
    };
    if (store.request)
        panel->DisplayConfirmationMessage(store.title, store.message, "Visit", "Cancel", [open](bool visit) {
            if (visit) open();
        });
    else
        panel->DisplayMessage(store.message, open);
}

}  // namespace qirova
