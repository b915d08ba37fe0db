#pragma once

#include "Tavlink/PhotoLibraryFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

/// An RGBA picture, rows from the top, 4 bytes a pixel.
struct TavlinkImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// What the avatar chooser works with.
struct AvatarChooserSetup
{
    /// The folder of pictures that stands for the photo library; empty: the device has none.
    std::string photoLibraryFolder;
    /// The device has a camera (there is none on this platform).
    bool hasCamera = false;
    /// Shows an alert (message, button text); the chooser does nothing on its button.
    std::function<void(const std::string&, const std::string&)> alert;
    /// Receives the chosen avatar's PNG bytes for the upload.
    std::function<void(std::vector<std::uint8_t>)> upload;
};

/// Lets the player choose the portal avatar: lists the library's pictures, takes the one picked,
/// scales it to 64 x 64 and hands its PNG to the upload. Main thread only.
class ChooseAvatarViewController
{
public:
    static constexpr int AVATAR_SIZE_PX = 64;

    explicit ChooseAvatarViewController(AvatarChooserSetup setup)
        : m_setup(std::move(setup)), m_library(m_setup.photoLibraryFolder)
    {
    }

    /// Tells the chooser to take a new picture with the camera (true) or a library one.
    void setMakePhoto(bool makePhoto) { m_makePhoto = makePhoto; }
    [[nodiscard]] bool makePhoto() const { return m_makePhoto; }
    /// Opens the picker on the library's pictures in language (for its alert); false when there
    /// is no library, no parent view (hasParent false), no camera though one is asked for (the
    /// alert is shown then) or no picture in the library (logged).
    [[nodiscard]] bool startPhotoLibraryPiker(bool hasParent, bool doPhoto, int language);
    /// The picker is open.
    [[nodiscard]] bool pickerOpen() const { return m_pickerOpen; }
    /// The names of the pictures the open picker shows, in order.
    [[nodiscard]] const std::vector<std::string>& pictures() const { return m_pictures; }
    /// The library's folder ("" none).
    [[nodiscard]] const std::string& libraryFolder() const { return m_library.folder(); }
    /// The player chose picture index of pictures(): it is read, scaled and uploaded; an index
    /// outside the list or a picture that cannot be read closes the picker as a cancel (logged).
    void choosePicture(std::size_t index);
    /// The player cancelled: the picker closes, the last avatar and the upload stay unchanged.
    void cancel() { m_pickerOpen = false; }

    /// The last chosen avatar (empty before the first choice).
    [[nodiscard]] const TavlinkImage& myImage() const { return m_myImage; }

    /// image stretched to width x height (bilinear, the proportions are not kept); an empty
    /// image for an empty source or a size below 1.
    [[nodiscard]] static TavlinkImage ResizeImage(const TavlinkImage& image, int width, int height);
    /// image as PNG bytes; empty (logged) when it cannot be encoded.
    [[nodiscard]] static std::vector<std::uint8_t> UIImageToPNGBuffer(const TavlinkImage& image);
    /// Reads a PNG file as RGBA; false (one log line naming the file) when it cannot be read,
    /// is not a PNG or is above 4096 x 4096.
    [[nodiscard]] static bool LoadPng(const std::string& path, TavlinkImage& out);
    /// Reads the open PNG file (named label in the log) as RGBA, as LoadPng does.
    [[nodiscard]] static bool ReadPng(std::FILE* file, const std::string& label, TavlinkImage& out);

private:
    AvatarChooserSetup m_setup;
    PhotoLibraryFolder m_library;
    std::vector<std::string> m_pictures;
    TavlinkImage m_myImage;
    bool m_makePhoto = false;
    bool m_pickerOpen = false;
};
