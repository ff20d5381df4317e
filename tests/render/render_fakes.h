#pragma once

#include "render/texture_factory.h"
#include "render/tick_clock.h"

#include <QImage>
#include <vector>

// A texture factory without GL: hands out names 1, 2, 3, ... and records what it was asked for.
class FakeTextureFactory final : public TTextureFactory {
public:
    explicit FakeTextureFactory(bool ANonPowerOfTwo = true) : FNonPowerOfTwo(ANonPowerOfTwo) {}

    GLuint CreateTexture(const QImage& AImage) override {
        Created.push_back(AImage);
        return static_cast<GLuint>(Created.size());
    }
    void DeleteTexture(GLuint ATexture) override { Deleted.push_back(ATexture); }
    bool NonPowerOfTwo() const override { return FNonPowerOfTwo; }

    std::vector<QImage> Created;
    std::vector<GLuint> Deleted;

private:
    bool FNonPowerOfTwo;
};

// A tick clock moved by hand.
class FakeTickClock final : public TTickClock {
public:
    uint32_t GetTickCount() const override { return Now; }
    uint32_t Now = 0;
};
