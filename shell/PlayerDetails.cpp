/*
 * Converts the user record to and from JSON through a single table of key and field pairs, so
 * reading and writing cannot drift apart. FromJson starts from a record of defaults and runs a
 * Reader over the table; the overload chosen by the field's C++ type checks the JSON type before
 * it assigns. Keys without a value are gathered during the pass and logged as one line at the end,
 * while a wrong type is logged at once. ToJson walks the same table with a writing visitor, and
 * ToLogString masks that output.
 */
#include "shell/PlayerDetails.h"

#include <climits>
#include <cmath>

#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "platform/storage/AppSettings.h"

namespace qirova {

namespace {

// Calls v(key, field) for every JSON field of the record, in the table's order.
template <class Record, class Visitor>
void VisitFields(Record& d, Visitor&& v) {
    // A new field needs a line here as well as in the struct: without it the field is neither read
    // nor written. The order of the lines is the key order of ToJson.
    v("username", d.username);
    v("playerId", d.playerId);
    v("userId", d.userId);
    v("name", d.name);
    v("email", d.email);
    v("password", d.password);
    v("phnoCode", d.phnoCode);
    v("phno", d.phno);
    v("profilePic", d.profilePic);
    v("avatar", d.avatar);
    v("role", d.role);
    v("loginToken", d.loginToken);
    v("socketId", d.socketId);
    v("country", d.country);
    v("reference_refferal_id", d.reference_refferal_id);
    v("reference_refferal_code", d.reference_refferal_code);
    v("refferal_code", d.refferal_code);
    v("referral_code_amount", d.referral_code_amount);
    v("referral_code_join_user", d.referral_code_join_user);
    v("totalBalance", d.totalBalance);
    v("deviceToken", d.deviceToken);
    v("deviceType", d.deviceType);
    v("createdAt", d.createdAt);
    v("updatedAt", d.updatedAt);
    v("_id", d._id);
    v("isActive", d.isActive);
    v("isDeleted", d.isDeleted);
    v("isLogin", d.isLogin);
    v("isOnline", d.isOnline);
    v("isVerified", d.isVerified);
    v("IscheatEnable", d.IscheatEnable);
    v("isGmailLogin", d.isGmailLogin);
    v("refer", d.refer);
    v("fcmRegistrationToken", d.fcmRegistrationToken);
    v("noticeText", d.noticeText);
    v("promoImages", d.promoImages);
    v("isWalletEnable", d.isWalletEnable);
    v("whatsappUrl", d.whatsappUrl);
    v("telegramUrl", d.telegramUrl);
    v("youtubeUrl", d.youtubeUrl);
    v("customerCareNumber", d.customerCareNumber);
    v("updatedAPKLink", d.updatedAPKLink);
    v("win", d.win);
}

// Visitor that fills the fields from one JSON object. It holds a reference, so the object must
// outlive it.
struct Reader {
    const nlohmann::json& json;
    std::vector<std::string> absent;  // missing or null

    // Called once Find has returned a value for the key, so at() cannot throw here. It logs the
    // type and leaves the value out.
    void Wrong(const char* key, const char* want) {
        platform::Log::Warning(std::string("PlayerDetails: \"") + key + "\" is " + json.at(key).type_name() +
                               ", not " + want + "; keeping the default");
    }
    const nlohmann::json* Find(const char* key) {
        auto it = json.find(key);
        if (it == json.end() || it->is_null()) {
            absent.push_back(key);
            return nullptr;
        }
        return &*it;
    }
    void operator()(const char* key, std::string& field) {
        if (auto* v = Find(key)) {
            if (v->is_string())
                field = v->get<std::string>();
            else
                Wrong(key, "a string");
        }
    }
    // Takes whole numbers that fit an int, also when written as a float: 3.0 gives 3, while 3.5 or
    // 3000000000 keeps the default.
    void operator()(const char* key, int& field) {
        auto* v = Find(key);
        if (!v) return;
        if (v->is_number_integer()) {
            // An unsigned value above LLONG_MAX would wrap when read as signed:
            // 18446744073709551615 would become -1 and pass the range check. Capping it at
            // LLONG_MAX makes that check reject it.
            long long n = v->is_number_unsigned() && v->get<unsigned long long>() > LLONG_MAX
                              ? LLONG_MAX
                              : v->get<long long>();
            if (n >= INT_MIN && n <= INT_MAX) {
                field = int(n);
                return;
            }
        } else if (v->is_number_float()) {
            double d = v->get<double>();
            if (std::isfinite(d) && d == std::floor(d) && d >= INT_MIN && d <= INT_MAX) {
                field = int(d);
                return;
            }
        }
        Wrong(key, "a whole number in the int range");
    }
    // Whole numbers are accepted too, so a balance sent as 5 reads as 5.0.
    void operator()(const char* key, double& field) {
        if (auto* v = Find(key)) {
            if (v->is_number())
                field = v->get<double>();
            else
                Wrong(key, "a number");
        }
    }
    void operator()(const char* key, bool& field) {
        if (auto* v = Find(key)) {
            if (v->is_boolean())
                field = v->get<bool>();
            else
                Wrong(key, "a boolean");
        }
    }
    void operator()(const char* key, std::vector<std::string>& field) {
        auto* v = Find(key);
        if (!v) return;
        if (!v->is_array()) {
            Wrong(key, "a list of strings");
            return;
        }
        // Built aside and moved in at the end, so the strings replace the default list instead of
        // adding to it. An array without any strings therefore leaves the field empty.
        std::vector<std::string> list;
        for (const auto& item : *v) {
            if (item.is_string())
                list.push_back(item.get<std::string>());
            else
                platform::Log::Warning(std::string("PlayerDetails: an entry of \"") + key + "\" is " +
                                       item.type_name() + ", not a string; skipped");
        }
        field = std::move(list);
    }
};

}  // namespace

PlayerDetails PlayerDetails::WithDefaults(const platform::ContactSettings* contacts) {
    PlayerDetails d;
    if (contacts) {
        d.whatsappUrl = contacts->whatsappUrl;
        d.telegramUrl = contacts->telegramUrl;
        d.youtubeUrl = contacts->youtubeUrl;
        d.customerCareNumber = contacts->customerCareNumber;
        d.updatedAPKLink = contacts->updatedAPKLink;
    }
    return d;
}

PlayerDetails PlayerDetails::FromJson(const nlohmann::json& json, PlayerDetails defaults) {
    PlayerDetails d = std::move(defaults);
    // The defaults may come from an earlier record, so its flag must not survive into an answer
    // that carries no name.
    d.nameGiven = false;
    if (!json.is_object()) {
        platform::Log::Warning(std::string("PlayerDetails: the record is ") + json.type_name() +
                               ", not an object; every field keeps its default");
        return d;
    }
    Reader reader{json, {}};
    // The reader is passed as a named object, not a temporary, because its list of absent keys is
    // read after the pass.
    VisitFields(d, reader);
    auto name = json.find("name");
    // Looks at the JSON and not at d.name, which may hold a default. An empty string still counts
    // as given.
    d.nameGiven = name != json.end() && name->is_string();
    if (!reader.absent.empty()) {
        std::string list;
        for (const auto& k : reader.absent) list += (list.empty() ? "" : ", ") + k;
        platform::Log::Debug("PlayerDetails: missing or null, kept at their defaults: " + list);
    }
    return d;
}

PlayerDetails PlayerDetails::FromJson(const nlohmann::json& json) {
    return FromJson(json, PlayerDetails());
}

nlohmann::ordered_json PlayerDetails::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    VisitFields(*this, [&j](const char* key, const auto& field) { j[key] = field; });
    // Writes null instead of "" so that reading the result back leaves nameGiven false; "" would
    // set it to true.
    if (!nameGiven && name.empty()) j["name"] = nullptr;
    return j;
}

// ToJson holds the raw password and tokens, so a record meant for the log should go through here.
std::string PlayerDetails::ToLogString() const {
    return platform::MaskSecrets(ToJson().dump());
}

}  // namespace qirova
