#pragma once

namespace OSS {

// An object's metadata. The program sets nothing in it, so a put sends none.
class ObjectMetadata {
public:
    ObjectMetadata() = default;
    ~ObjectMetadata() = default;
};

}  // namespace OSS
