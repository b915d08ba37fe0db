#include "Tavlink/ChooseAvatarViewController.h"

#include "lib/ferrix/io/IoTestSupport.h"
#include "support/MemoryLimitedChild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr char PNGCHECK[] = "/usr/bin/pngcheck";

/// A w x h picture: red on its left half, green on its top half, opaque.
TavlinkImage Quadrants(int width, int height)
{
    TavlinkImage image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            image.rgba.insert(image.rgba.end(),
                              {static_cast<std::uint8_t>(x < width / 2 ? 255 : 0),
                               static_cast<std::uint8_t>(y < height / 2 ? 255 : 0), 0, 255});
        }
    }
    return image;
}

std::array<int, 4> Pixel(const TavlinkImage& image, int x, int y)
{
    const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

void Write(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::string RunPngcheck(const std::string& path)
{
    std::string output;
    std::FILE* pipe = ::popen((std::string(PNGCHECK) + " " + path + " 2>&1").c_str(), "r");
    char buffer[256];
    while (pipe != nullptr && std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
    {
        output += buffer;
    }
    const int status = pipe != nullptr ? ::pclose(pipe) : -1;
    return output + (status == 0 ? "exit 0" : "failed");
}

class ChooseAvatarViewControllerTest : public testing::Test
{
protected:
    ChooseAvatarViewController MakeChooser(const std::string& library, bool camera)
    {
        AvatarChooserSetup setup;
        setup.photoLibraryFolder = library;
        setup.hasCamera = camera;
        setup.alert = [this](const std::string& message, const std::string& button)
        { alerts += message + "|" + button + "\n"; };
        setup.upload = [this](std::vector<std::uint8_t> png) { uploads.push_back(std::move(png)); };
        return ChooseAvatarViewController(std::move(setup));
    }

    testing_support::TempDir folder;
    std::string alerts;
    std::vector<std::vector<std::uint8_t>> uploads;
};

TEST_F(ChooseAvatarViewControllerTest, APhotoBecomesAnUprightStretched64PixelAvatarInValidPng)
{
    const std::string photo = folder.path + "/photo.png";
    Write(photo, ChooseAvatarViewController::UIImageToPNGBuffer(Quadrants(640, 480)));
    ChooseAvatarViewController chooser = MakeChooser(folder.path, false);
    ASSERT_TRUE(chooser.startPhotoLibraryPiker(true, false, 0));
    chooser.choosePicture(0);
    ASSERT_EQ(uploads.size(), 1u);

    const std::string avatar = folder.path + "/avatar.out";
    Write(avatar, uploads[0]);
    const std::string check = RunPngcheck(avatar);
    EXPECT_NE(check.find("OK: " + avatar + " (64x64, 32-bit RGB+alpha"), std::string::npos)
        << check;
    EXPECT_NE(check.find("exit 0"), std::string::npos) << check;

    TavlinkImage decoded;
    ASSERT_TRUE(ChooseAvatarViewController::LoadPng(avatar, decoded));
    EXPECT_EQ(decoded.rgba, chooser.myImage().rgba);
    struct Probe
    {
        int x, y;
        std::array<int, 4> rgba;
    };
    for (const Probe& p : {Probe{1, 1, {255, 255, 0, 255}}, Probe{62, 1, {0, 255, 0, 255}},
                           Probe{1, 62, {255, 0, 0, 255}}, Probe{62, 62, {0, 0, 0, 255}}})
    {
        EXPECT_EQ(Pixel(decoded, p.x, p.y), p.rgba) << p.x << "," << p.y;
    }
}

TEST_F(ChooseAvatarViewControllerTest, TheChooserDeclinesWithoutLibraryParentOrCamera)
{
    const std::string photo = folder.path + "/photo.png";
    Write(photo, ChooseAvatarViewController::UIImageToPNGBuffer(Quadrants(8, 8)));
    const std::string empty = folder.path + "/empty";
    std::filesystem::create_directory(empty);
    std::ofstream(empty + "/notes.txt") << "not a picture";
    EXPECT_FALSE(MakeChooser("", true).startPhotoLibraryPiker(true, false, 0));
    EXPECT_FALSE(MakeChooser(folder.path, true).startPhotoLibraryPiker(false, false, 0));
    EXPECT_FALSE(MakeChooser(empty, true).startPhotoLibraryPiker(true, false, 0));
    EXPECT_FALSE(
        MakeChooser(folder.path + "/missing", true).startPhotoLibraryPiker(true, false, 0));
    EXPECT_EQ(alerts, "");
    EXPECT_FALSE(MakeChooser(folder.path, false).startPhotoLibraryPiker(true, true, 1));
    EXPECT_EQ(alerts, "Votre appareil n'est pas équipé d'un appareil photo.|OK\n");
    EXPECT_TRUE(MakeChooser(folder.path, true).startPhotoLibraryPiker(true, true, 0));
}

TEST_F(ChooseAvatarViewControllerTest, CancellingKeepsTheLastAvatarAndUploadsNothing)
{
    const std::string photo = folder.path + "/photo.png";
    Write(photo, ChooseAvatarViewController::UIImageToPNGBuffer(Quadrants(100, 50)));
    ChooseAvatarViewController chooser = MakeChooser(folder.path, false);
    ASSERT_TRUE(chooser.startPhotoLibraryPiker(true, false, 0));
    chooser.choosePicture(0);
    const TavlinkImage first = chooser.myImage();
    Write(photo, ChooseAvatarViewController::UIImageToPNGBuffer(Quadrants(4, 4)));
    ASSERT_TRUE(chooser.startPhotoLibraryPiker(true, false, 0));
    chooser.cancel();
    chooser.choosePicture(0);
    EXPECT_EQ(chooser.myImage().rgba, first.rgba);
    EXPECT_EQ(uploads.size(), 1u);
}

TEST_F(ChooseAvatarViewControllerTest, HostilePicturesAreRefusedWithinAFixedMemoryBudget)
{
    const std::vector<std::uint8_t> good =
        ChooseAvatarViewController::UIImageToPNGBuffer(Quadrants(16, 16));
    // IHDR holds the width at byte 16 and the height at byte 20 (big-endian).
    std::vector<std::uint8_t> huge = good;
    huge[16] = 0x7F;
    huge[20] = 0x7F;
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"signature only", std::vector<std::uint8_t>(good.begin(), good.begin() + 8)},
        {"cut in the pixels", std::vector<std::uint8_t>(good.begin(), good.end() - 20)},
        {"huge dimensions", huge},
        {"not png", std::vector<std::uint8_t>(64, 'x')},
    };
    for (const Case& c : cases)
    {
        const std::string path = folder.path + "/hostile.png";
        Write(path, c.bytes);
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            64u * 1024u * 1024u,
            [&path]
            {
                TavlinkImage image;
                image.width = 3;
                const bool read = ChooseAvatarViewController::LoadPng(path, image);
                return std::string(read ? "read" : "refused") + " " + std::to_string(image.width);
            });
        EXPECT_TRUE(outcome.returned) << c.name << " " << outcome.ending;
        EXPECT_EQ(outcome.text, "refused 3") << c.name;
    }
}

/// A w x h picture of one colour.
TavlinkImage Plain(int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    TavlinkImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i)
    {
        image.rgba.insert(image.rgba.end(), {red, green, blue, 255});
    }
    return image;
}

TEST_F(ChooseAvatarViewControllerTest, ThePickerListsTheFolderPicturesAndTakesThePickedOne)
{
    Write(folder.path + "/b-blue.png",
          ChooseAvatarViewController::UIImageToPNGBuffer(Plain(8, 8, 0, 0, 255)));
    Write(folder.path + "/A-red.PNG",
          ChooseAvatarViewController::UIImageToPNGBuffer(Plain(8, 8, 255, 0, 0)));
    std::ofstream(folder.path + "/notes.txt") << "not a picture";
    ChooseAvatarViewController chooser = MakeChooser(folder.path, false);
    ASSERT_TRUE(chooser.startPhotoLibraryPiker(true, false, 0));
    EXPECT_EQ(chooser.pictures(), (std::vector<std::string>{"A-red.PNG", "b-blue.png"}));
    chooser.choosePicture(1);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(chooser.myImage().rgba, Plain(64, 64, 0, 0, 255).rgba);
    // An index outside the list closes the picker as a cancel.
    ASSERT_TRUE(chooser.startPhotoLibraryPiker(true, false, 0));
    chooser.choosePicture(2);
    EXPECT_FALSE(chooser.pickerOpen());
    EXPECT_EQ(uploads.size(), 1u);
    EXPECT_EQ(chooser.myImage().rgba, Plain(64, 64, 0, 0, 255).rgba);
}

TEST_F(ChooseAvatarViewControllerTest, OnlyPlainSmallFilesOfTheFolderItselfAreOpened)
{
    const std::string library = folder.path + "/library";
    std::filesystem::create_directory(library);
    const std::vector<std::uint8_t> good =
        ChooseAvatarViewController::UIImageToPNGBuffer(Plain(4, 4, 9, 9, 9));
    Write(folder.path + "/outside.png", good);
    Write(library + "/good.png", good);
    std::filesystem::create_symlink(folder.path + "/outside.png", library + "/link.png");
    std::filesystem::create_directory(library + "/folder.png");
    ASSERT_EQ(::mkfifo((library + "/pipe.png").c_str(), 0600), 0);
    Write(library + "/huge.png", good);
    ASSERT_EQ(
        ::truncate((library + "/huge.png").c_str(), PhotoLibraryFolder::MAX_PICTURE_BYTES + 1), 0);
    const PhotoLibraryFolder pictures(library);
    testing::internal::CaptureStderr();
    EXPECT_EQ(pictures.List(), (std::vector<std::string>{"good.png", "huge.png"}));
    const std::string listed = testing::internal::GetCapturedStderr();
    for (const char* name : {"link.png", "folder.png", "pipe.png"})
    {
        EXPECT_NE(listed.find(std::string(name) + ": not a plain file, left out\n"),
                  std::string::npos)
            << name << "\n"
            << listed;
    }
    struct Case
    {
        const char* name;
        const char* refusal;
    };
    const Case cases[] = {
        {"good.png", nullptr},
        {"link.png", "a link, refused"},
        {"../outside.png", "not a name of the folder, refused"},
        {"..", "not a name of the folder, refused"},
        {"", "not a name of the folder, refused"},
        {"folder.png", "not a plain file, refused"},
        {"pipe.png", "not a plain file, refused"},
        {"huge.png", "size above the limit, refused"},
        {"missing.png", "No such file or directory, refused"},
    };
    for (const Case& c : cases)
    {
        testing::internal::CaptureStderr();
        const PictureFile file = pictures.Open(c.name);
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_EQ(file != nullptr, c.refusal == nullptr) << c.name;
        if (c.refusal != nullptr)
        {
            EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << c.name << logged;
            EXPECT_NE(logged.find(std::string(c.name) + ": " + c.refusal), std::string::npos)
                << c.name << "\n"
                << logged;
        }
    }
}

TEST_F(ChooseAvatarViewControllerTest, ScalingAnEmptyPictureOrToNoSizeGivesNothing)
{
    EXPECT_TRUE(ChooseAvatarViewController::ResizeImage(TavlinkImage(), 64, 64).rgba.empty());
    EXPECT_TRUE(ChooseAvatarViewController::ResizeImage(Quadrants(4, 4), 0, 64).rgba.empty());
    const TavlinkImage same = ChooseAvatarViewController::ResizeImage(Quadrants(4, 4), 4, 4);
    EXPECT_EQ(same.rgba, Quadrants(4, 4).rgba);
}

}  // namespace
