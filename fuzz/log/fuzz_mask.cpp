// Fuzzes MaskSecrets two ways. Raw bytes: masking never crashes; valid JSON stays valid, with every
// masked key's value a string in mask form or null, and masking it twice changes nothing. Built
// packets: secret values are strings that start with '#', numbers that start with 7777777, or
// arrays and objects holding such values, none of which anything else in the packet contains, so a
// '#' or a 7777777 in the output is a leak — whatever the nesting, stringifying, key spelling,
// key escaping, prefix or truncation.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/log/Masking.h"

namespace {

using nlohmann::ordered_json;

[[noreturn]] void Fail(const char* what, const std::string& input, const std::string& output) {
    std::fprintf(stderr, "%s\ninput:  %s\noutput: %s\n", what, input.c_str(), output.c_str());
    std::abort();
}

bool LooksMasked(const std::string& value) {
    return value.empty() || (value.rfind("***", 0) == 0 && value.size() <= 7);
}

// Checks the value that follows each masked key: a string in mask form, or null.
struct MaskedValueChecker : nlohmann::json_sax<nlohmann::json> {
    bool afterMaskedKey = false;
    bool ok = true;

    bool Other(bool allowed) {
        if (afterMaskedKey && !allowed) ok = false;
        afterMaskedKey = false;
        return true;
    }
    bool null() override { return Other(true); }
    bool boolean(bool) override { return Other(false); }
    bool number_integer(number_integer_t) override { return Other(false); }
    bool number_unsigned(number_unsigned_t) override { return Other(false); }
    bool number_float(number_float_t, const string_t&) override { return Other(false); }
    bool string(string_t& value) override { return Other(LooksMasked(value)); }
    bool binary(binary_t&) override { return Other(false); }
    bool start_object(std::size_t) override { return Other(false); }
    bool key(string_t& key) override {
        afterMaskedKey = platform::IsMaskedKey(key);
        return true;
    }
    bool end_object() override { return Other(true); }
    bool start_array(std::size_t) override { return Other(false); }
    bool end_array() override { return Other(true); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }
};

void CheckRaw(const std::string& text) {
    std::string out = platform::MaskSecrets(text);
    // In text that is not JSON, masking can turn stray quotes into a pairing that shows one more
    // key on a second pass; only JSON is promised to stay put.
    if (!nlohmann::json::accept(text)) return;
    if (platform::MaskSecrets(out) != out) Fail("masking masked text changed it", text, out);
    MaskedValueChecker checker;
    if (!nlohmann::json::sax_parse(out, &checker)) Fail("valid JSON became invalid", text, out);
    if (!checker.ok) Fail("a masked key kept its value", text, out);
}

class PacketBuilder {
public:
    explicit PacketBuilder(FuzzedDataProvider& fdp) : fdp_(fdp) {}

    ordered_json Value(int depth) {
        if (depth >= 5) return PlainString();
        switch (fdp_.ConsumeIntegralInRange(0, 6)) {
            case 0:
                // never seven digits, so a 7777777 in the output can only be a secret
                return fdp_.ConsumeIntegralInRange<int>(-99999, 99999);
            case 1:
                return fdp_.ConsumeBool() ? ordered_json(nullptr) : ordered_json(fdp_.ConsumeBool());
            case 2:
                return PlainString();
            case 3: {
                ordered_json array = ordered_json::array();
                int count = fdp_.ConsumeIntegralInRange(0, 3);
                for (int i = 0; i < count; ++i) array.push_back(Value(depth + 1));
                return array;
            }
            case 4: {
                // JSON sent as the text of a string value.
                if (stringified_ >= 3) return PlainString();
                ++stringified_;
                std::string text = Dump(Value(depth + 1));
                --stringified_;
                return text;
            }
            default:
                return Object(depth);
        }
    }

    ordered_json Object(int depth) {
        ordered_json object = ordered_json::object();
        int count = fdp_.ConsumeIntegralInRange(0, 4);
        for (int i = 0; i < count; ++i) {
            if (fdp_.ConsumeBool()) {
                auto keys = platform::MaskedKeys();
                std::string key(keys[fdp_.ConsumeIntegralInRange<std::size_t>(0, keys.size() - 1)]);
                // any spelling of the key's letter case
                if (fdp_.ConsumeBool()) {
                    for (char& c : key) {
                        if (fdp_.ConsumeBool())
                            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                    }
                }
                object[key] =
                    fdp_.ConsumeIntegralInRange(0, 5) == 0 ? Value(depth + 1) : SecretValue(depth + 1);
            } else {
                object[PlainKey()] = Value(depth + 1);
            }
        }
        return object;
    }

    std::string Dump(const ordered_json& value) {
        return value.dump(fdp_.ConsumeBool() ? -1 : 2, ' ', fdp_.ConsumeBool(),
                          ordered_json::error_handler_t::replace);
    }

private:
    // A secret of any shape: a string, a number, or an array or object of secrets.
    ordered_json SecretValue(int depth) {
        const int kind = depth >= 5 ? fdp_.ConsumeIntegralInRange(0, 1) : fdp_.ConsumeIntegralInRange(0, 4);
        switch (kind) {
            case 0:
                return Secret();
            case 1:
                return fdp_.ConsumeBool() ? ordered_json(77777770 + fdp_.ConsumeIntegralInRange<int>(0, 9))
                                          : ordered_json(7777777.5);
            case 2: {
                ordered_json array = ordered_json::array();
                int count = fdp_.ConsumeIntegralInRange(1, 3);
                for (int i = 0; i < count; ++i)
                    array.push_back(fdp_.ConsumeBool() ? SecretValue(depth + 1) : Value(depth + 1));
                if (!HoldsSecret(array)) array.push_back(Secret());
                return array;
            }
            default: {
                ordered_json object = ordered_json::object();
                int count = fdp_.ConsumeIntegralInRange(1, 3);
                for (int i = 0; i < count; ++i)
                    object[PlainKey()] = fdp_.ConsumeBool() ? SecretValue(depth + 1) : Value(depth + 1);
                if (!HoldsSecret(object)) object[PlainKey() + "_"] = Secret();
                return object;
            }
        }
    }

    static bool HoldsSecret(const ordered_json& value) {
        std::string text = value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
        return text.find('#') != std::string::npos || text.find("7777777") != std::string::npos;
    }

    // Anything but '#', including quotes, backslashes, control and non-ASCII bytes.
    std::string Secret() {
        std::string value = "#" + fdp_.ConsumeRandomLengthString(40);
        for (std::size_t i = 1; i < value.size(); ++i) {
            if (value[i] == '#') value[i] = '$';
        }
        return value;
    }

    std::string PlainString() {
        static const char kAlphabet[] = "abcxyz019 :{}[],\"\\\n\t/u";
        std::string raw = fdp_.ConsumeRandomLengthString(24);
        std::string out;
        for (char c : raw) out += kAlphabet[static_cast<unsigned char>(c) % (sizeof(kAlphabet) - 1)];
        return out;
    }

    std::string PlainKey() {
        static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz_";
        std::string raw = fdp_.ConsumeRandomLengthString(10);
        std::string out;
        for (char c : raw) out += kAlphabet[static_cast<unsigned char>(c) % (sizeof(kAlphabet) - 1)];
        return out;
    }

    FuzzedDataProvider& fdp_;
    int stringified_ = 0;
};

// Writes the first letter of every masked key as a \u escape, where a key stands unescaped.
std::string EscapeKeyNames(std::string text) {
    for (std::string_view key : platform::MaskedKeys()) {
        std::string plain = "\"" + std::string(key) + "\"";
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(key[0]));
        std::string replacement = "\"" + std::string(escaped) + std::string(key.substr(1)) + "\"";
        for (std::size_t at = text.find(plain); at != std::string::npos; at = text.find(plain, at + 1)) {
            if (at > 0 && text[at - 1] == '\\') continue;
            text.replace(at, plain.size(), replacement);
        }
    }
    return text;
}

void CheckBuilt(FuzzedDataProvider& fdp) {
    PacketBuilder builder(fdp);
    ordered_json root = fdp.ConsumeBool() ? builder.Object(0) : builder.Value(0);
    std::string text = builder.Dump(root);

    static const char* const kPrefixes[] = {
        "",           "RollDice: ", "42",  "[\"ev\",", "checkMobileNumberSocket Response: ",
        "He said \"", "\" ",        "\\\""};
    std::size_t prefix = fdp.ConsumeIntegralInRange<std::size_t>(0, std::size(kPrefixes) - 1);
    // Escaped key names are only recognised where the quotes pair up from the start of the text.
    const bool strayQuote = prefix >= 5;
    if (!strayQuote && fdp.ConsumeBool()) text = EscapeKeyNames(text);
    text = kPrefixes[prefix] + text;
    if (fdp.ConsumeBool()) text.resize(fdp.ConsumeIntegralInRange<std::size_t>(0, text.size()));

    std::string out = platform::MaskSecrets(text);
    if (out.find('#') != std::string::npos || out.find("7777777") != std::string::npos)
        Fail("a secret value leaked", text, out);
    if (!strayQuote && platform::MaskSecrets(out) != out) Fail("masking masked text changed it", text, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    FuzzedDataProvider fdp(data, size);
    if (fdp.ConsumeBool()) {
        CheckRaw(fdp.ConsumeRemainingBytesAsString());
    } else {
        CheckBuilt(fdp);
    }
    return 0;
}
