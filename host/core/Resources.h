// Named resources: pictures, sprites and sound files found by name under the resource folders.
//
// A name is a relative path without extension ("Pictures/origin/1"). A picture is a PNG, JPEG or
// WebP file (host/base/PictureDecoder.h: the format is told by the file's first bytes, the
// ending only finds it) with one of the endings .png, .jpg, .jpeg, .webp. The folders are
// searched in order (the source assets, then the ones generated at build time). A
// loaded resource stays cached until it is released; releaseUnused() drops every cached resource
// that nothing else holds any more. Templates are named too: they live with the engine
// (Engine::registerTemplate / instantiate).
#pragma once

#include "host/base/Texture.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace host {

class ResourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Resources {
public:
    static void setFolders(std::vector<std::filesystem::path> folders);
    static const std::vector<std::filesystem::path>& folders();

    // The file of a name with the given extension (".png"), or nothing; names that leave the
    // resource folders ("..", absolute paths) are refused.
    static std::optional<std::filesystem::path> locate(const std::string& name,
                                                       const std::string& extension);

    // The picture file of a name: in the first folder that has one; two files of the name with
    // different endings in that folder are refused as ambiguous (ResourceError).
    static std::optional<std::filesystem::path> locatePicture(const std::string& name);
    // The names of the pictures in a folder of the resource folders ("Pictures/origin" gives
    // "Pictures/origin/1", ...): those locatePicture would find, without the ambiguous ones. One
    // listing of the folder in each resource folder, where asking for every name would try
    // every ending in every folder.
    static std::set<std::string> pictureNamesIn(const std::string& folder);

    // A texture with readable pixels. Throws ResourceError when missing or unreadable: the file
    // is read and its header checked now, its pixels are decoded the first time they are needed
    // (drawn, read), so a picture that never shows costs no decoding and no pixel memory. Pixels
    // that then cannot be decoded (a file damaged past its header) are logged, naming the file,
    // and the texture stays transparent.
    static std::shared_ptr<Texture> loadTexture(const std::string& name);
    // A sprite of the whole picture at 100 pixels per unit, its pivot at the centre unless a file
    // NAME.sprite.json beside the picture says {"pivot": [fx, fy], "pixelsPerUnit": n}. Settings
    // that are not numbers, do not fit a float or give a sprite of infinite size are refused.
    static std::shared_ptr<Sprite> loadSprite(const std::string& name);
    // Raw bytes of a named file with the given extension (sound clips, data files).
    static std::shared_ptr<const std::vector<std::uint8_t>> loadBytes(const std::string& name,
                                                                      const std::string& extension);

    static bool isLoaded(const std::string& name);
    // Forgets one cached resource (holders keep their copy alive).
    static void release(const std::string& name);
    // Forgets every cached resource no one else holds; returns how many went.
    static int releaseUnused();
    static void clear();

    // Decodes a picture file into a texture (bottom row first). Throws ResourceError naming the
    // file and what is wrong with it.
    static std::shared_ptr<Texture> decodePicture(const std::filesystem::path& file);
    // The texture of a picture file as loadTexture makes it: read and checked now, decoded on
    // first use.
    static std::shared_ptr<Texture> openPicture(const std::filesystem::path& file);
};

} // namespace host
