/*
 * Loads and shows one month's referral ranking with its banner. Each enabling sends a request; its
 * answer passes through OnAnswer, which drops those for another player, to ResponseOfLeaderBoard,
 * which refills the rows and resolves the banner's address. ShowBanner then uses the sprite
 * already up, the cached file or a download that ends in OnDownloaded. Callbacks can outlive the
 * panel, so they reach it through the weak side of `self`. The image name links the steps: it is
 * the cache file's name, the sprite's name and the mark of a running download.
 */
#include "standings/MonthPanel.h"

#include <cstdio>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Text.h"
#include "platform/http/HttpClient.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "platform/net/Socket.h"
#include "protocol/EventResponse.h"
#include "protocol/SocketGameManager.h"
#include "session/Constants.h"
#include "shell/AssetOfGame.h"
#include "shell/AssetPath.h"
#include "shell/MessagePanel.h"
#include "shell/TextLimits.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"
#include "standings/WinnerData.h"

namespace qirova {

using platform::Log;

namespace {

using Answer = PokerEventResponse<LeaderboardResultData>;

std::string SignedInId() {
    UIManager* ui = UIManager::instance;
    return ui ? ui->SignedInPlayerId() : std::string();
}

// The result becomes a file name, so only 1 to 64 letters, digits, underscores and hyphens pass;
// separators, dots and spaces do not.
bool PlainName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-'))
            return false;
    return true;
}

// Looks at the leading bytes only: eight for PNG, three for JPEG. The size tests come first, so a
// short or empty body is refused without reading past its end.
bool LooksLikePicture(const std::vector<uint8_t>& b) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() >= 8 && std::equal(kPng, kPng + 8, b.begin())) return true;
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

// Cancels the transfer when the sequence that waits for it is dropped.
struct PendingBanner {
    // A plain pointer is enough, as the sequence holds its own shared reference to the client and
    // that outlives this guard.
    platform::HttpClient* http;
    platform::HttpRequestId id;
    std::shared_ptr<bool> done;
    ~PendingBanner() {
        if (!*done) http->Cancel(id);
    }
};

// Polls its own client each frame until the answer is in, then hands it on.
eng::Sequence FetchBanner(std::shared_ptr<platform::HttpClient> http, std::string url,
                          std::function<void(const platform::HttpResponse&)> done) {
    // Shared with the client's callback, so both stay valid for it even if the sequence is dropped
    // first.
    auto finished = std::make_shared<bool>(false);
    auto response = std::make_shared<platform::HttpResponse>();
    const platform::HttpRequestId id = http->Get(url, [finished, response](const platform::HttpResponse& r) {
        *response = r;
        *finished = true;
    });
    {
        // The inner block ends the guard's life before the answer is handed on. On the normal way
        // out the flag is already true, so nothing is cancelled.
        PendingBanner pending{http.get(), id, finished};
        while (!*finished) {
            http->Poll();
            // Saves a frame: without it an answer that came in with this poll would wait for the
            // next one.
            if (*finished) break;
            co_await eng::NextFrame{};
        }
    }
    done(*response);
}

}  // namespace

MonthPanel::MonthPanel() : self(std::make_shared<MonthPanel*>(this)) {}

MonthPanel::~MonthPanel() {
    *self = nullptr;
}

std::string MonthPanel::GetImageName(const std::string& val) {
    const std::size_t slash = val.rfind('/');
    std::string name = slash == std::string::npos ? val : val.substr(slash + 1);
    // Cuts at the first dot, so a path ending in "/june.v2.png" gives "june". A name such as "my
    // banner" fails PlainName because of its space and is replaced by the hash.
    name = name.substr(0, name.find('.'));
    if (PlainName(name)) return name;
    // FNV-1a of the whole address: the same address always finds the same file
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : val) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // An exact fit: 7 characters of "banner-", 16 hex digits and the closing zero make 24.
    char text[24];
    std::snprintf(text, sizeof text, "banner-%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string MonthPanel::CacheFile(const std::string& name) {
    const std::string folder = UtilityManager::Instance ? UtilityManager::Instance->PersistentDataPath() : "";
    // An empty result means there is nowhere to store files, and callers must test for it.
    return folder.empty() ? std::string() : folder + "/" + name;
}

// ---- showing and hiding ----

void MonthPanel::Awake() {
    rows.Destroy();
    if (LoaderImg) LoaderImg->SetActive(true);
}

void MonthPanel::OnEnable() {
    if (txtBanner) txtBanner->SetActive(false);
    CallEvent();
}

void MonthPanel::OnDisable() {
    if (LoaderImg) LoaderImg->SetActive(false);
    rows.ShowLoader(false);
}

void MonthPanel::CallEvent() {
    SocketGameManager* requests = GetSocketManager();
    if (!requests) {
        Log::Error("Custom Error: \"LeaderBoard\" not sent: no request emitter");
        return;
    }
    const std::string playerId = SignedInId();
    // another player's answer is neither kept nor left standing for this one
    if (playerId != shownFor) {
        previousEventResponse.Clear();
        rows.Destroy();
        shownFor = playerId;
    }
    // Each request remembers its own number. If an older one ends without a usable answer, its
    // number no longer matches and it leaves the newer request's loading sign alone.
    const std::uint64_t request = ++requestsSent;
    std::weak_ptr<MonthPanel*> weak = self;
    net::AckCallback ack = [weak, playerId, request](const net::AckReply& reply) {
        auto alive = weak.lock();
        if (!alive || !*alive) return;
        if ((*alive)->requestsSent == request) (*alive)->rows.ShowLoader(false);
        (*alive)->OnAnswer(playerId, reply);
    };
    UIManager* ui = GetUIManager();
    const std::string recordType = RecordType();
    // Without a UIManager nothing can watch over the wait, so the request goes out with the bare
    // callback and no loading sign.
    if (!ui) {
        requests->LeaderBoard("refer", recordType, std::move(ack));
        return;
    }
    // The sign appears only over an empty list; rows from an earlier answer stay readable while
    // they are asked for again.
    rows.ShowLoader(rows.Items().empty());
    AnswerWait wait;
    wait.stop = [weak, request] {
        auto alive = weak.lock();
        if (alive && *alive && (*alive)->requestsSent == request) (*alive)->rows.ShowLoader(false);
    };
    // Counts as waiting only while the panel exists and is on screen.
    wait.playerWaits = [weak] {
        auto alive = weak.lock();
        return alive && *alive && (*alive)->IsActiveAndEnabled();
    };
    requests->LeaderBoard("refer", recordType, ui->AwaitAnswer(std::move(ack), std::move(wait)));
}

// ---- the answer ----

void MonthPanel::OnAnswer(const std::string& playerId, const net::AckReply& reply) {
    const std::string where = std::string("LeaderBoard refer ") + RecordType();
    if (!reply.Answered()) {
        Log::Debug(where + ": no answer (" + net::Describe(reply.failure) + ")");
        return;
    }
    Log::Debug("LeaderBoard  : " + platform::MaskSecrets(reply.args));
    // The id was taken when the request was sent. Someone else may have signed in since, and this
    // ranking must not be shown to them.
    if (playerId != SignedInId()) {
        Log::Debug(where + ": asked for another player; dropped");
        return;
    }
    ResponseOfLeaderBoard(reply);
}

void MonthPanel::ResponseOfLeaderBoard(const std::string& packet) {
    const std::string where = std::string("LeaderBoard refer ") + RecordType();
    const std::string playerId = SignedInId();
    rows.ShowLoader(false);
    if (previousEventResponse.Same(playerId, packet)) return;  // rows and banner stay as shown
    // Cleared before parsing, so a broken or refused answer leaves an empty list and not the old
    // ranking.
    rows.Destroy();
    auto response = Answer::FromPacket(packet);
    if (!response || !response->IsSuccess()) {
        // only a success is remembered: the same refusal asked again redraws
        previousEventResponse.Clear();
        if (!response) {
            Log::Warning(where + ": " + response.error());
            return;
        }
        // A refusal that arrives while the panel is hidden raises no message over another screen.
        if (IsActiveAndEnabled())
            if (MessagePanel* panel = GetMessagePanel())
                panel->DisplayMessage(eng::CutText(response->message, limits::kMessage));
        return;
    }
    previousEventResponse.Keep(playerId, packet);
    const LeaderboardResultData& result = response->result;
    OnWinnerOfMonth(result.winnerOfMonth);
    rows.Fill(dataParent, wDataObj, result.list, "LeaderBoard refer");

    // banner, step 1
    std::optional<std::string> path = result.banner.empty() ? std::nullopt : SafeAssetPath(result.banner);
    // The base address is asked for only when there is an acceptable path. If either is lacking,
    // the text takes the banner's place.
    const std::string origin = path ? Constants::GetBaseUrl() : std::string();
    if (!path || origin.empty()) {
        if (!result.banner.empty())
            Log::Warning(where + ": the banner path is not a plain path; not fetched");
        ShowBannerText();
        return;
    }
    const std::string address = origin + *path;
    OnBannerAddress(address);
    ShowBanner(address);
}

void MonthPanel::ShowBannerText() {
    if (LoaderImg) LoaderImg->SetActive(false);
    if (BannerImg) BannerImg->GetNode().SetActive(false);
    if (txtBanner) txtBanner->SetActive(true);
}

// ---- the banner ----

void MonthPanel::ShowBanner(const std::string& address) {
    const std::string name = GetImageName(address);
    const std::string file = CacheFile(name);
    UtilityManager* utility = UtilityManager::Instance;
    // banner, step 2: nothing cached yet
    std::error_code ec;
    // The error-code form of exists does not throw; a file that cannot be examined counts as
    // absent and leads to a download.
    if (file.empty() || !utility || !std::filesystem::exists(file, ec)) {
        GetIconFromServer(address, name);
        return;
    }
    // banner, step 3
    if (BannerImg) {
        const eng::SpriteRef& shown = BannerImg->GetSprite();
        // The sprite carries the image name, so an equal name means this picture is already up and
        // the file need not be read again.
        if (!shown || shown->name != name) {
            eng::SpriteRef cached = utility->GetExistFile(file);
            if (!cached) {
                // a damaged file is fetched again rather than shown broken
                GetIconFromServer(address, name);
                return;
            }
            // Wrapped again under the image name, because the comparison above relies on it next
            // time.
            BannerImg->SetSprite(eng::MakeSprite(cached->texture, name));
        }
        BannerImg->GetNode().SetActive(true);
    }
    if (LoaderImg) LoaderImg->SetActive(false);
}

void MonthPanel::ShowBannerPicture(eng::SpriteRef picture) {
    if (!BannerImg) return;
    BannerImg->SetSprite(std::move(picture));
    BannerImg->GetNode().SetActive(true);
    OnBannerDownloaded();
    if (LoaderImg) LoaderImg->SetActive(false);
}

void MonthPanel::GetIconFromServer(const std::string& url, const std::string& id) {
    // Only the same picture is held back. A different id starts its own download and takes over
    // the mark.
    if (downloading && downloadingId == id) return;  // already on its way
    // Made on first use and then kept. Each running download shares it, so it lasts until the last
    // of them ends, even if the panel goes first.
    if (!http) {
        platform::HttpOptions options;
        options.maxBodyBytes = kMaxBannerBytes;
        http = std::make_shared<platform::HttpClient>(options);
    }
    downloading = true;
    downloadingId = id;
    if (LoaderImg) LoaderImg->SetActive(true);
    std::weak_ptr<MonthPanel*> weak = self;
    auto done = [weak, id](const platform::HttpResponse& response) {
        if (auto alive = weak.lock(); alive && *alive) (*alive)->OnDownloaded(id, response);
    };
    // on the utility service, so that the download goes on while the panel is hidden
    eng::Component* owner = UtilityManager::Instance ? static_cast<eng::Component*>(UtilityManager::Instance)
                                                     : static_cast<eng::Component*>(this);
    owner->StartSequence(FetchBanner(http, url, std::move(done)));
}

void MonthPanel::OnDownloaded(const std::string& id, const platform::HttpResponse& response) {
    // An older download that ends late finds another id here and leaves the newer one's mark in
    // place.
    if (downloadingId == id) {
        downloading = false;
        downloadingId.clear();
    }
    const std::string where = "GetIconFromServer: " + id;
    // Stays null in every failing branch, and that alone decides at the end between the picture
    // and the text.
    eng::TexturePtr texture;
    if (response.status == 0) {
        // no answer at all (no connection): the text stands in for the banner
        Log::Warning(where + ": no answer: " + response.error);
    } else if (!response.ok()) {
        Log::Warning(where + ": " + response.error);
        if (BannerImg) {
            BannerImg->SetSprite(UIManager::instance ? UIManager::instance->uploadBanner() : nullptr);
        }
    } else if (response.body.size() > kMaxBannerBytes || !LooksLikePicture(response.body)) {
        Log::Warning(where + ": not a PNG or JPEG picture of at most 5 MB; not saved");
    } else {
        eng::ImageCodec* codec = UIManager::instance ? UIManager::instance->services.imageCodec : nullptr;
        if (!codec) Log::Warning(where + ": no picture decoder");
        // A texture can exist only if there was a decoder, so the save condition below may use
        // codec once it has tested texture.
        texture = codec ? codec->Decode(response.body.data(), response.body.size()) : nullptr;
        if (codec && !texture) Log::Warning(where + ": the picture does not decode; not saved");
        std::vector<uint8_t> png;
        const std::string file = CacheFile(id);
        // Only a picture that decoded is saved, and always as PNG, even if it came as JPEG. If
        // saving is not possible, the picture is still shown this time.
        if (texture && UtilityManager::Instance && !file.empty() && codec->EncodePng(*texture, png))
            UtilityManager::Instance->saveImage(file, png);
    }
    if (texture && BannerImg) {
        ShowBannerPicture(eng::MakeSprite(texture, id));
    } else {
        if (BannerImg) BannerImg->GetNode().SetActive(false);
        if (txtBanner) txtBanner->SetActive(true);
    }
    if (LoaderImg) LoaderImg->SetActive(false);
}

}  // namespace qirova
