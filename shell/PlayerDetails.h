#pragma once
// The signed-in user as the server returns it. Field names are the JSON keys.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {
struct ContactSettings;
}

namespace qirova {

struct PlayerDetails {
    std::string username;
    std::string playerId;
    std::string userId;
    std::string name;
    std::string email;
    std::string password;
    std::string phnoCode;
    std::string phno;
    std::string profilePic;
    int avatar = 0;
    std::string role;
    std::string loginToken;
    std::string socketId;
    std::string country;
    std::string reference_refferal_id;
    std::string reference_refferal_code;
    std::string refferal_code;
    std::string referral_code_amount;
    std::string referral_code_join_user;
    double totalBalance = 0;
    std::string deviceToken;
    std::string deviceType;
    std::string createdAt;
    std::string updatedAt;
    std::string _id;
    bool isActive = false;
    bool isDeleted = false;
    bool isLogin = false;
    bool isOnline = false;
    bool isVerified = false;
    bool IscheatEnable = false;
    bool isGmailLogin = false;
    int refer = 0;
    std::string fcmRegistrationToken;
    std::string noticeText;
    std::vector<std::string> promoImages;
    bool isWalletEnable = true;
    std::string whatsappUrl;
    std::string telegramUrl;
    std::string youtubeUrl;
    std::string customerCareNumber;
    std::string updatedAPKLink;
    double win = 0;

    // Not a JSON key: whether the answer carried "name" as a string. An absent or null name means
    // the number or account is not registered yet.
    bool nameGiven = false;

    // A record whose contact links default to the deployment settings.
    static PlayerDetails WithDefaults(const platform::ContactSettings* contacts);

    // Reads by field name over `defaults`. A key that is missing, null or of the wrong type keeps
    // the default and is logged (names only, never values); nothing throws.
    static PlayerDetails FromJson(const nlohmann::json& json, PlayerDetails defaults);
    static PlayerDetails FromJson(const nlohmann::json& json);
    static PlayerDetails FromJson(const nlohmann::json& json, const platform::ContactSettings* contacts) {
        return FromJson(json, WithDefaults(contacts));
    }

    nlohmann::ordered_json ToJson() const;
    // The record as JSON with its tokens and password masked, for the debug log.
    std::string ToLogString() const;
};

}  // namespace qirova
