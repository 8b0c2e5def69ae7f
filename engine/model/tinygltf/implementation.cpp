// tinygltf's implementation, compiled here so that it reads glTF's JSON with
// RapidJSON: a character model loads in half the time it takes through the
// nlohmann reader Debian's library is built with (the first load of the game
// reads three of them). Pictures come through the loader's own callbacks;
// stb_image stays linked for tinygltf's defaults, which the loader replaces.
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/rapidjson.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_USE_RAPIDJSON
#define TINYGLTF_USE_RAPIDJSON_CRTALLOCATOR
#define TINYGLTF_NO_INCLUDE_RAPIDJSON
#include <tiny_gltf.h>
