#pragma once
// The raw text of the last successful list answer a screen showed, and whom it was shown to. An
// identical answer for the same player leaves the screen as it is; a refusal is never kept (the
// same list asked again after one must redraw), and another signed-in player never matches.
#include <string>

class UnchangedAnswer {
public:
    bool Same(const std::string& playerId, const std::string& raw) const {
        return !raw_.empty() && playerId == playerId_ && raw == raw_;
    }
    void Keep(const std::string& playerId, const std::string& raw) {
        playerId_ = playerId;
        raw_ = raw;
    }
    void Clear() {
        playerId_.clear();
        raw_.clear();
    }

private:
    std::string playerId_;
    std::string raw_;
};
