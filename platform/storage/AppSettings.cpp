/*
 * Turns JSON settings text into an AppSettings that starts from the struct's defaults and takes
 * over a key's value when its type and range fit. Load reads the file and hands the text to Parse,
 * which goes through the root with one Reader and opens another for each nested object. Text that
 * cannot be read as JSON, or a root that is not an object, fails the Result; a bad key just logs a
 * warning and parsing goes on. The overload taking a command line applies its overrides after the
 * file is loaded, so a flag wins over the file.
 */
#include "platform/storage/AppSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/json/JsonReader.h"
#include "platform/log/DebugLog.h"
#include "platform/storage/CommandLine.h"

namespace platform {
namespace {

using nlohmann::json;

// The phrases carry their own article because WrongType puts them straight after "but is". The
// default branch takes the library's remaining kinds, such as binary.
const char* TypeName(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "an integer";
        case json::value_t::number_float:
            return "a number with a fraction";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        default:
            return "another type";
    }
}

// Reads the keys of one JSON object into fields. Lines name the key and the type found, never the
// value: some values are secrets.
class Reader {
public:
    // Keeps a reference to the object and a view of the source name, so both must outlive the
    // Reader. The prefix comes with its trailing dot: "chat." and the key "port" are reported as
    // "chat.port".
    Reader(const json& object, std::string prefix, std::string_view source)
        : object_(object), prefix_(std::move(prefix)), source_(source) {}

    // A missing or wrongly typed key leaves out untouched, which is how the struct's default
    // survives. An empty string is a valid value and does replace the default.
    void String(const char* key, std::string& out) {
        if (const json* v = Find(key)) {
            if (v->is_string()) {
                out = v->get<std::string>();
            } else {
                WrongType(key, "a string", *v);
            }
        }
    }

    void Bool(const char* key, bool& out) {
        if (const json* v = Find(key)) {
            if (v->is_boolean()) {
                out = v->get<bool>();
            } else {
                WrongType(key, "true or false", *v);
            }
        }
    }

    // The bounds are inclusive, and max must not be negative, since the unsigned branch casts it
    // to uint64. JSON's 3.0 counts as a fraction and is refused. With a port range of 1 to 65535,
    // 70000 fails the first comparison and the default stays.
    void Int(const char* key, int& out, int min, int max) {
        const json* v = Find(key);
        if (v == nullptr) return;
        if (!v->is_number_integer()) {
            WrongType(key, "an integer", *v);
            return;
        }
        // Integers past the int64 range arrive as unsigned; they are out of range anyway.
        bool inRange = v->is_number_unsigned()
                           ? v->get<std::uint64_t>() <= static_cast<std::uint64_t>(max) &&
                                 static_cast<std::int64_t>(v->get<std::uint64_t>()) >= min
                           : v->get<std::int64_t>() >= min && v->get<std::int64_t>() <= max;
        if (!inRange) {
            Warn(Name(key) + " must be from " + std::to_string(min) + " to " + std::to_string(max) +
                 "; using the default");
            return;
        }
        // The value is known to lie between two ints here, so narrowing it loses nothing.
        out = static_cast<int>(v->get<std::int64_t>());
    }

    void PositiveNumber(const char* key, double& out) {
        const json* v = Find(key);
        if (v == nullptr) return;
        if (!v->is_number()) {
            WrongType(key, "a number", *v);
            return;
        }
        double d = v->get<double>();
        // Written as a negated comparison so that NaN, which compares false with everything, is
        // refused along with zero and negatives. Whole numbers pass: 60 is read as 60.0.
        if (!(d > 0) || !std::isfinite(d)) {
            Warn(Name(key) + " must be a positive number; using the default");
            return;
        }
        out = d;
    }

    // A nested object; null (after one line) when missing or not an object.
    const json* Object(const char* key) {
        const json* v = Find(key);
        if (v == nullptr) return nullptr;
        if (!v->is_object()) {
            WrongType(key, "an object", *v);
            return nullptr;
        }
        return v;
    }

    // An object of strings keyed by server name. Missing required names log; "info" may be optional.
    void ServerMap(const char* key, std::map<std::string, std::string>& out,
                   std::initializer_list<std::string_view> required,
                   std::initializer_list<std::string_view> optional) {
        const json* map = Object(key);
        if (map == nullptr) return;
        // Extends the prefix so that a warning about an entry names its full path, such as
        // "origins.Staging".
        Reader inner(*map, prefix_ + key + ".", source_);
        for (std::string_view name : required) inner.Origin(std::string(name), out, true);
        for (std::string_view name : optional) inner.Origin(std::string(name), out, false);
        // This pass only reports. Unknown names have not reached out, because the loops above look
        // up the listed names alone.
        for (const auto& [name, value] : map->items()) {
            bool known = std::find(required.begin(), required.end(), name) != required.end() ||
                         std::find(optional.begin(), optional.end(), name) != optional.end();
            if (!known) Warn(Name(key) + " has an unknown server name \"" + name + "\"; ignored");
        }
    }

    void Warn(const std::string& line) const {
        Log::Warning("Settings " + std::string(source_) + ": " + line);
    }
    std::string Name(const char* key) const { return "\"" + prefix_ + key + "\""; }

private:
    // A missing or wrongly typed name adds no entry to out, while an empty string adds an empty
    // one, so code that looks up a server must allow for both.
    void Origin(const std::string& name, std::map<std::string, std::string>& out, bool required) {
        auto it = object_.find(name);
        if (it == object_.end()) {
            if (required) Warn("missing " + Name(name.c_str()) + "; left empty");
            return;
        }
        if (!it->is_string()) {
            WrongType(name.c_str(), "a string", *it);
            return;
        }
        std::string origin = it->get<std::string>();
        // Trailing slashes are all removed under a single warning: "host//" becomes "host". A
        // value made of slashes alone ends up empty, so the loop has to test for that before each
        // back().
        if (!origin.empty() && origin.back() == '/') {
            while (!origin.empty() && origin.back() == '/') origin.pop_back();
            Warn(Name(name.c_str()) + " ends with '/'; the slash is dropped");
        }
        out[name] = std::move(origin);
    }

    // A key whose value is null counts as present, so the caller reports a wrong type instead of a
    // missing key. The pointer refers into the parsed document and is valid only as long as that
    // is.
    const json* Find(const char* key) {
        auto it = object_.find(key);
        if (it == object_.end()) {
            Warn("missing " + Name(key) + "; using the default");
            return nullptr;
        }
        return &*it;
    }

    void WrongType(const char* key, const char* wanted, const json& found) {
        Warn(Name(key) + " should be " + wanted + " but is " + TypeName(found) + "; using the default");
    }

    const json& object_;
    std::string prefix_;
    std::string_view source_;
};

// Topic levels joined by '/': none empty, no wildcard, no control character, not a system topic.
bool ValidTopicPrefix(const std::string& prefix) {
    // The empty test must come first, because front() and back() are undefined on an empty string.
    // The limit of 200 counts bytes, not characters.
    if (prefix.empty() || prefix.size() > 200 || prefix.front() == '$' || prefix.front() == '/' ||
        prefix.back() == '/' || prefix.find("//") != std::string::npos)
        return false;
    // Without the cast, bytes of non-ASCII UTF-8 text would be negative where char is signed and
    // would be taken for control characters.
    return std::none_of(prefix.begin(), prefix.end(), [](char c) {
        return c == '+' || c == '#' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
}

// Fills a local copy and moves it to out after the checks pass, so a refused block leaves out as
// it was, with none of its values half applied. A wrongly typed port is no reason to refuse: it
// falls back to the default and the block can still be enabled.
void ReadChat(const json& object, std::string_view sourceName, ChatSettings& out) {
    Reader c(object, "chat.", sourceName);
    ChatSettings s;
    c.String("host", s.host);
    c.Int("port", s.port, 1, 65535);
    c.Bool("tls", s.tls);
    // These three keys are optional. Asking first avoids the "missing" warning that String would
    // log, while a key that is present with the wrong type is still reported.
    if (object.contains("caFile")) c.String("caFile", s.caFile);
    if (object.contains("userName")) c.String("userName", s.userName);
    if (object.contains("password")) c.String("password", s.password);
    c.String("topicPrefix", s.topicPrefix);
    std::string why;
    // The first rule broken is the one reported. A missing or wrongly typed host is still empty
    // from the struct's default, so it is caught here too.
    if (s.host.empty())
        why = "\"chat.host\" is empty";
    else if (!ValidTopicPrefix(s.topicPrefix))
        why =
            "\"chat.topicPrefix\" must be topic levels joined by '/' (none empty, no '+', '#' or "
            "control characters, not starting with '$')";
    else if (!s.caFile.empty() && !s.tls)
        why = "\"chat.caFile\" is set but \"chat.tls\" is off";
    else if (s.password.size() > 0 && s.userName.empty())
        why = "\"chat.password\" is set without \"chat.userName\"";
    if (!why.empty()) {
        c.Warn(why + "; the chat relay is off");
        return;
    }
    // No key in the file sets this directly; a block that passes the checks above is what turns
    // the relay on.
    s.enabled = true;
    out = std::move(s);
}

// The function pointer parameter accepts only lambdas without captures.
bool AllOf(const std::string& text, std::size_t length, bool (*ok)(char)) {
    return text.size() == length && std::all_of(text.begin(), text.end(), ok);
}

}  // namespace

// The first four names are spelled as Parse passes them to ServerMap, lower-case "info" included,
// so a result can serve as a key into those maps. "Custom" is not among the names read there. The
// views point at string literals and stay valid.
std::string_view AppSettings::ServerName(int server) {
    switch (server) {
        case kServerProduction:
            return "Production";
        case kServerInfo:
            return "info";
        case kServerStaging:
            return "Staging";
        case kServerDeveloper:
            return "Developer";
        case kServerCustom:
            return "Custom";
        default:
            return {};
    }
}

Result<AppSettings> AppSettings::Parse(std::string_view text, std::string_view sourceName) {
    // The reader's reasons never quote the text, which may hold a secret.
    auto read = ReadJson(text);
    if (!read)
        return Result<AppSettings>::Fail("settings " + std::string(sourceName) + " is " + read.error());
    // The Readers below and the pointers they return refer into root, so it has to stay alive and
    // unchanged until the last key is read.
    json root = std::move(*read);
    if (!root.is_object()) {
        return Result<AppSettings>::Fail("settings " + std::string(sourceName) +
                                         " does not hold a JSON object");
    }

    AppSettings s;
    Reader r(root, "", sourceName);
    r.String("productName", s.productName);
    r.String("version", s.version);
    r.Int("server", s.server, kServerProduction, kServerCustom);
    r.Bool("isLogAllEnabled", s.isLogAllEnabled);
    r.String("dataDir", s.dataDir);
    r.Int("maxFrameRate", s.maxFrameRate, 0, 1000);
    r.ServerMap("origins", s.origins, {"Production", "info", "Staging", "Developer"}, {});
    r.ServerMap("assetOrigins", s.assetOrigins, {"Production", "info", "Staging", "Developer"}, {});
    r.ServerMap("remoteConfig", s.remoteConfig, {"Production", "Staging", "Developer"}, {"info"});
    r.String("aesKey", s.aesKey);
    // A value of the wrong shape only adds a warning and stays in s as read. Lower-case a to f
    // count as wrong. The cast is needed because isdigit is undefined for negative char values.
    if (!s.aesKey.empty() && !AllOf(s.aesKey, 32, [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F');
        })) {
        r.Warn("\"aesKey\" is not 32 upper-case hexadecimal characters");
    }
    r.String("aesIV", s.aesIV);
    if (!s.aesIV.empty() && !AllOf(s.aesIV, 16, [](char c) { return c >= '0' && c <= '9'; })) {
        r.Warn("\"aesIV\" is not 16 decimal digits");
    }
    r.String("storeLink", s.storeLink);
    r.PositiveNumber("answerTimeoutSeconds", s.answerTimeoutSeconds);
    r.PositiveNumber("requestTimeoutSeconds", s.requestTimeoutSeconds);
    // When a block is missing, Object logs one line for the whole of it and the keys inside are
    // not reported one by one.
    if (const json* contacts = r.Object("contacts")) {
        Reader c(*contacts, "contacts.", sourceName);
        c.String("whatsappUrl", s.contacts.whatsappUrl);
        c.String("telegramUrl", s.contacts.telegramUrl);
        c.String("youtubeUrl", s.contacts.youtubeUrl);
        c.String("customerCareNumber", s.contacts.customerCareNumber);
        c.String("updatedAPKLink", s.contacts.updatedAPKLink);
    }
    if (const json* broker = r.Object("broker")) {
        Reader b(*broker, "broker.", sourceName);
        b.String("host", s.broker.host);
        b.Int("port", s.broker.port, 1, 65535);
    }
    if (const json* chat = r.Object("chat")) ReadChat(*chat, sourceName, s.chat);
    if (const json* identity = r.Object("identity")) {
        Reader i(*identity, "identity.", sourceName);
        i.String("issuer", s.identity.issuer);
        i.String("clientId", s.identity.clientId);
    }
    if (const json* dev = r.Object("devserver")) {
        Reader d(*dev, "devserver.", sourceName);
        d.Int("port", s.devserver.port, 1, 65535);
        d.String("controlToken", s.devserver.controlToken);
        d.String("fixedOtp", s.devserver.fixedOtp);
        // The full int range is allowed, so only a number that does not fit an int is refused,
        // such as 2147483648.
        d.Int("seed", s.devserver.seed, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        d.PositiveNumber("timerScale", s.devserver.timerScale);
    }
    return Result<AppSettings>::Ok(std::move(s));
}

Result<AppSettings> AppSettings::Load(const std::filesystem::path& file) {
    std::error_code ec;
    // Opening a folder as a stream can succeed on POSIX systems and fail only at the first read,
    // hence this earlier check. With the error code overload nothing is thrown, and a missing file
    // simply falls through to the open test.
    if (std::filesystem::is_directory(file, ec)) {
        return Result<AppSettings>::Fail("settings file " + file.string() + " is a folder");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return Result<AppSettings>::Fail("settings file " + file.string() + " cannot be opened");
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) return Result<AppSettings>::Fail("settings file " + file.string() + " cannot be read");
    Result<AppSettings> settings = Parse(text.str(), file.string());
    // Parse knows the source only as a name for messages, so settings parsed straight from text
    // have no sourceFile.
    if (settings) settings->sourceFile = file;
    return settings;
}

Result<AppSettings> AppSettings::Load(const CommandLine& commandLine) {
    std::filesystem::path file =
        commandLine.settingsFile.empty() ? kDefaultSettingsFile : commandLine.settingsFile;
    Result<AppSettings> settings = Load(file);
    // Must follow the load, or the file's values would overwrite the flags. A failed load is
    // returned as it is.
    if (settings) commandLine.ApplyTo(*settings);
    return settings;
}

}  // namespace platform
