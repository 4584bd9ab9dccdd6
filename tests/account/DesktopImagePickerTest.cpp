// The desktop image picker on real files: only regular PNG or JPEG files of at most 5 MB are read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/Texture.h"
#include "platform/picker/DesktopImagePicker.h"
#include "platform/sdl/SdlImageCodec.h"

namespace {

namespace fs = std::filesystem;
using platform::DesktopImagePicker;

// Each test writes real bytes into its own folder and hands the path to the picker, so the checks
// run against the file system rather than a stub. The codec is declared before the picker because
// members are constructed in declaration order and the picker's initializer uses it.
class DesktopImagePickerTest : public ::testing::Test {
protected:
    fs::path dir;
    platform::sdl::SdlImageCodec codec;
    DesktopImagePicker picker{codec};

    void SetUp() override {
        // The seed and the test's name both go into the folder name, so two tests of one run never
        // share files.
        dir = fs::temp_directory_path() /
              ("qirova-picker-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const fs::path p = dir / name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before the path is returned.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p.string();
    }
    std::vector<std::uint8_t> Png(int w, int h) {
        eng::Texture t(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) t.SetPixel(x, y, eng::Color(200, 10, 10, 255));
        std::vector<std::uint8_t> out;
        // An EXPECT is used because the ASSERT macros need a function that returns void.
        EXPECT_TRUE(codec.EncodePng(t, out));
        return out;
    }
};

TEST_F(DesktopImagePickerTest, APngIsReadAsDroppedOrAsAFileAddress) {
    // Width and height differ so that a swap of the two would show.
    const std::string path = Write("me.png", Png(3, 2));
    for (const std::string& given : {path, "file://" + path}) {
        auto picked = picker.Open(given);
        ASSERT_NE(picked.picture, nullptr) << given;
        EXPECT_EQ(picked.picture->Width(), 3);
        EXPECT_EQ(picked.picture->Height(), 2);
        EXPECT_EQ(picked.refusal, "");
    }
}

TEST_F(DesktopImagePickerTest, WhatIsNotASmallPictureFileIsRefusedWithItsReason) {
    std::vector<std::uint8_t> big = Png(2, 2);
    // One byte over the cap is the smallest size that must be refused.
    big.resize(DesktopImagePicker::kMaxBytes + 1, 0);  // a picture header with too much behind it
    std::vector<std::uint8_t> broken = Png(2, 2);
    // Twenty bytes hold the 8-byte signature, the first chunk's length and type, and the 4-byte
    // width. The header breaks off before the height.
    broken.resize(20);  // the signature of a PNG, then nothing
    const struct {
        std::string path;
        const char* refusal;
    } cases[] = {
        {"", DesktopImagePicker::kNoFile},
        {(dir / "missing.png").string(), DesktopImagePicker::kNoFile},
        {dir.string(), DesktopImagePicker::kNoFile},  // a folder
        {"/dev/zero", DesktopImagePicker::kNoFile},   // a device that never ends
        {Write("notes.txt", {'h', 'e', 'l', 'l', 'o'}), DesktopImagePicker::kNotPicture},
        {Write("fake.png", {'G', 'I', 'F', '8', '9', 'a', 0, 0}), DesktopImagePicker::kNotPicture},
        {Write("broken.png", broken), DesktopImagePicker::kNotPicture},
        {Write("big.png", big), DesktopImagePicker::kTooLarge},
    };
    // The files already exist here, since the Write calls ran while the table was being built.
    for (const auto& c : cases) {
        auto picked = picker.Open(c.path);
        EXPECT_EQ(picked.picture, nullptr) << c.path;
        EXPECT_EQ(picked.refusal, c.refusal) << c.path;
    }
}

TEST_F(DesktopImagePickerTest, AFileOfExactlyTheCapIsStillRead) {
    std::vector<std::uint8_t> png = Png(2, 2);
    // PNG readers stop at the end chunk: padding after it keeps the picture readable
    png.resize(DesktopImagePicker::kMaxBytes, 0);
    // Together with the refused file of kMaxBytes + 1, this fixes the limit as inclusive.
    auto picked = picker.Open(Write("cap.png", png));
    EXPECT_NE(picked.picture, nullptr) << picked.refusal;
}

}  // namespace
