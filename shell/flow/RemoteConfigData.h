#pragma once
// The values fetched once at start from the remote configuration service: the store version
// record behind the update prompt and the withdrawal test switch.
#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "shell/ShellTypes.h"
#include "shell/flow/AppVersionData.h"

namespace platform {
class HttpClient;
}

namespace qirova {

class UIManager;

class RemoteConfigData : public eng::Component {
public:
    // Where a set of values came from; only the remote service's own answer counts.
    enum class ConfigOrigin { Remote, Cache, Defaults };

    static inline RemoteConfigData* instance = nullptr;
    UIManager* uiManager = nullptr;                // UIManager::instance when null
    std::optional<AppVersionData> appVersionData;  // empty until the first remote fetch

    RemoteConfigData();
    ~RemoteConfigData() override;

    // The remote value "withdrawTest" (false until fetched).
    bool WithdrawTestMode() const { return withdrawTest; }
    // appVersionData.playStore's newVersion and link; 0 and empty without them.
    float NewAppVersion() const;
    std::string ProductLink() const;

    // Offers the store update when the app is older than the published version.
    void UpdateAppRequest();

    // Takes a fetched document {"appVersionData": "<JSON text>", "withdrawTest": bool}; values from a
    // cache or from the defaults are ignored, and a broken document changes nothing.
    void ApplyRemoteSettings(ConfigOrigin origin, const std::string& document);

    // "Developer", "Staging" or "Production": the environment the server choice reads from.
    static std::string EnvironmentFor(SERVER server);
    // The app's version text as one decimal number; empty for anything else ("1.2.3", "", "v1").
    static std::optional<float> VersionNumber(const std::string& version);

    bool FetchPending() const { return fetchPending; }

protected:
    void Awake() override;
    void Update() override;

private:
    UIManager* Ui() const;
    void Fetch();

    bool withdrawTest = false;
    bool fetchPending = false;
    std::unique_ptr<platform::HttpClient> ownHttp;
    std::shared_ptr<int> life = std::make_shared<int>(0);
};

}  // namespace qirova
