/*
 * Checks particle emitters from the property list to the pixels on screen, along with the decoding
 * of images embedded in such lists. Helpers build the input in memory: image bytes, gzipped or
 * plain, become base64 text, go into a list of keys and strings and are written to a temporary
 * folder, from which the emitter is created. Motion is checked by stepping an emitter by hand with
 * known time steps, drawing and self-removal by running frames of a scene.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "engine/base/String.h"
#include "engine/particles/EmbeddedImage.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

using engine::ParticleEmitter;

// Bits gather at the low end of the buffer and leave six at a time, so 0, 2 or 4 of them wait
// between bytes. Higher bits still in the buffer were already written, and the mask hides them.
std::string base64(const std::vector<unsigned char>& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (unsigned char b : bytes) {
        buffer = (buffer << 8) | b;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += alphabet[(buffer >> bits) & 63];
        }
    }
    // Left-over bits move to the top of a last six-bit group. Eight bytes are 64 bits: ten full
    // characters, one for the last 4 bits and one equals sign to reach twelve.
    if (bits > 0) out += alphabet[(buffer << (6 - bits)) & 63];
    while (out.size() % 4) out += '=';
    return out;
}

// Window bits of 15 + 16 ask zlib for its largest window and a gzip wrapper instead of the zlib
// one.
std::vector<unsigned char> gzip(const std::vector<unsigned char>& bytes) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // A single deflate call with Z_FINISH can complete the stream only if the output has room for
    // it, so the buffer is sized for the worst case first and cut to the written length
    // afterwards.
    std::vector<unsigned char> out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Values go between the tags unescaped, so they must not hold ampersands or angle brackets; base64
// text has neither.
std::string plist(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
    for (const auto& entry : entries) text += "<key>" + entry.first + "</key><string>" + entry.second + "</string>\n";
    return text + "</dict></plist>\n";
}

// One red 20 px particle going straight up at 60 points a second, for ever.
std::vector<std::pair<std::string, std::string>> burst(const std::string& imageData) {
    // At 1000 a second the particle is due within the first 1/60 s step, and its life of 10
    // outlasts the half second simulated. Equal start and end colours keep the pixels independent
    // of its age.
    return {{"totalParticles", "1"},  {"emissionRate", "1000"},   {"duration", "-1"},
            {"life", "10"},           {"speed", "60"},            {"angle", "90"},
            {"startSize", "20"},      {"endSize", "-1"},          {"startColor", "{1,0,0,1}"},
            {"endColor", "{1,0,0,1}"}, {"positionType", "2"},      {"emitterMode", "0"},
            {"textureImageData", imageData}};
}

class ParticleEmitterGl : public gltest::SceneFixture {
protected:
    // The cache is shared across the process, so textures left in it would reach the next test.
    void TearDown() override {
        engine::TextureCache::shared().removeAll();
        SceneFixture::TearDown();
    }
    gltest::TempFolder folder_;
};

TEST(EmbeddedImageData, DecodesBase64AndInflatesGzipOrZlib) {
    // The zero byte shows that lengths are not taken from a terminator, and eight bytes make the
    // base64 text end in padding.
    const std::vector<unsigned char> data = {'p', 'i', 'x', 'e', 'l', 's', 0, 255};
    EXPECT_EQ(engine::EmbeddedImage::decodeBase64(base64(data)), data);
    EXPECT_EQ(engine::EmbeddedImage::decodeBase64("cGl4\nZWxz\n"), (std::vector<unsigned char>{'p', 'i', 'x', 'e', 'l', 's'}));
    EXPECT_EQ(engine::EmbeddedImage::inflate(gzip(data)), data);
    std::vector<unsigned char> zlibbed(compressBound(static_cast<uLong>(data.size())));
    // On entry this is the room in the buffer; compress replaces it with the size really written.
    uLongf length = static_cast<uLongf>(zlibbed.size());
    compress(zlibbed.data(), &length, data.data(), static_cast<uLong>(data.size()));
    zlibbed.resize(length);
    EXPECT_EQ(engine::EmbeddedImage::inflate(zlibbed), data);
    EXPECT_EQ(engine::EmbeddedImage::inflate(data), data);  // not compressed: as it is
    std::vector<unsigned char> broken = gzip(data);
    // Half the stream still has its gzip header but no end, and must give nothing rather than the
    // bytes decoded so far.
    broken.resize(broken.size() / 2);
    EXPECT_TRUE(engine::EmbeddedImage::inflate(broken).empty());
    // A small list must not inflate into an unbounded buffer.
    const std::vector<unsigned char> bomb = gzip(std::vector<unsigned char>(65u << 20, 0));
    // Deflate shrinks zeros about a thousandfold, so 65 MiB become well under 1 MiB: the size of
    // the output, not of the input, has to cause the empty result below.
    EXPECT_LT(bomb.size(), 1u << 20);
    EXPECT_TRUE(engine::EmbeddedImage::inflate(bomb).empty());
    EXPECT_EQ(engine::EmbeddedImage::texture("not an image"), nullptr);
}

// The variances checked here all differ, so a key read into the wrong property shows up. Keys left
// out on purpose, such as emissionRate and endColor, test the defaults.
TEST_F(ParticleEmitterGl, ReadsEveryPropertyOfTheList) {
    const std::string path = folder_.write("all.plist", plist({
        {"totalParticles", "50"}, {"duration", "2.5"}, {"life", "4"}, {"lifeVar", "0.5"},
        {"positionType", "1"}, {"posVar", "{3,4}"}, {"sourcePos", "{1,2}"}, {"angle", "45"}, {"angleVar", "5"},
        {"startSize", "10"}, {"startSizeVar", "1"}, {"endSize", "30"}, {"endSizeVar", "2"},
        {"startSpin", "7"}, {"startSpinVar", "8"}, {"endSpin", "9"}, {"endSpinVar", "10"},
        {"startColor", "{0.1,0.2,0.3,0.4}"}, {"endColorVar", "{0.5,0.6,0.7,0.8}"}, {"blend", "{770,1}"},
        {"emitterMode", "1"}, {"gravity", "{0,-98}"}, {"speed", "11"}, {"speedVar", "12"},
        {"radialAccel", "13"}, {"tangentialAccelVar", "14"}, {"startRadius", "15"}, {"endRadius", "-1"},
        {"rotatePerSecond", "16"}, {"rotatePerSecondVar", "17"}}));
    ParticleEmitter* emitter = ParticleEmitter::create(path);
    ASSERT_NE(emitter, nullptr);  // exists without a texture
    EXPECT_EQ(emitter->texture(), nullptr);
    EXPECT_EQ(emitter->totalParticles(), 50u);
    EXPECT_FLOAT_EQ(emitter->emissionRate(), 50.0f / 4.0f);  // total ÷ life when not given
    EXPECT_FLOAT_EQ(emitter->duration(), 2.5f);
    EXPECT_EQ(emitter->positionType(), ParticleEmitter::PositionType::Relative);
    EXPECT_EQ(emitter->posVar(), engine::Point(3, 4));
    EXPECT_EQ(emitter->sourcePosition(), engine::Point(1, 2));
    EXPECT_FLOAT_EQ(emitter->angleVar(), 5);
    EXPECT_FLOAT_EQ(emitter->endSizeVar(), 2);
    EXPECT_FLOAT_EQ(emitter->endSpinVar(), 10);
    EXPECT_EQ(emitter->startColor(), engine::Color4F(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(emitter->endColor(), engine::Color4F(1, 1, 1, 1));
    EXPECT_EQ(emitter->endColorVar(), engine::Color4F(0.5f, 0.6f, 0.7f, 0.8f));
    EXPECT_EQ(emitter->blend(), engine::Blend(770, 1));
    EXPECT_EQ(emitter->emitterMode(), ParticleEmitter::Mode::Radius);
    EXPECT_EQ(emitter->gravity(), engine::Point(0, -98));
    EXPECT_FLOAT_EQ(emitter->tangentialAccelVar(), 14);
    EXPECT_FLOAT_EQ(emitter->endRadius(), ParticleEmitter::kStartRadiusEqualToEndRadius);
    EXPECT_FLOAT_EQ(emitter->rotatePerSecondVar(), 17);
    // A missing list gives no emitter at all, unlike a missing texture.
    EXPECT_EQ(ParticleEmitter::create(folder_.path() + "/missing.plist"), nullptr);
}

TEST_F(ParticleEmitterGl, BurstDrawsWhereTheFixedStepsTookIt) {
    // The image is white so that the drawn colour comes from the particle alone.
    std::vector<unsigned char> png = gltest::solidPNG(8, 8, 255, 255, 255, 255);
    const std::string path = folder_.write("burst.plist", plist(burst(base64(gzip(png)))));
    ParticleEmitter* emitter = ParticleEmitter::create(path);
    ASSERT_NE(emitter, nullptr);
    ASSERT_NE(emitter->texture(), nullptr);
    emitter->setPosition(360, 640);
    scene()->addChild(emitter);
    frames();  // enters the scene
    // From here time advances only through the update calls below; the reset drops what the first
    // frames emitted.
    emitter->unscheduleUpdate();
    emitter->resetSystem();
    for (int i = 0; i < 30; ++i) emitter->update(1.0f / 60.0f);  // half a second: 30 points up
    EXPECT_EQ(emitter->particleCount(), 1u);
    // One step moves the particle 60 / 60 = 1 point, so a tolerance of 0.6 catches a single step
    // too many or too few. The step that emits the particle must also move it, or y would be 29.
    EXPECT_NEAR(emitter->particles()[0].pos.y, 30.0f, 0.6f);
    frames();
    // The centre is at 640 + 30 = 670 and the size 20, so the particle covers y 660 to 680; 684
    // and 650 lie just outside.
    EXPECT_TRUE(gltest::near(atGL(360, 670), {255, 0, 0, 255}));
    EXPECT_TRUE(gltest::near(atGL(360, 684), {0, 0, 0, 255}));
    EXPECT_TRUE(gltest::near(atGL(360, 650), {0, 0, 0, 255}));
    EXPECT_EQ(emitter->particleCount(), 1u);  // frames do not step an unscheduled emitter
}

TEST_F(ParticleEmitterGl, ScheduledEmitterRemovesItselfWhenFinished) {
    std::vector<unsigned char> png = gltest::solidPNG(4, 4, 255, 255, 255, 255);
    auto entries = burst(base64(png));  // uncompressed image data works too
    // Three particles at 60 a second fill the 0.05 s of emission, and the last dies after about
    // 0.05 + 0.1 = 0.15 s.
    for (auto& entry : entries) {
        if (entry.first == "life") entry.second = "0.1";
        if (entry.first == "duration") entry.second = "0.05";
        if (entry.first == "totalParticles") entry.second = "3";
        if (entry.first == "emissionRate") entry.second = "60";
    }
    const std::string path = folder_.write("short.plist", plist(entries));
    ParticleEmitter* emitter = ParticleEmitter::create(path);
    ASSERT_NE(emitter, nullptr);
    ASSERT_NE(emitter->texture(), nullptr);
    emitter->setAutoRemoveOnFinish(true);
    // Removal from the scene drops the parent's reference; this one keeps the emitter alive for
    // the checks that follow.
    engine::RefPtr<ParticleEmitter> watch(emitter);
    scene()->addChild(emitter);
    frames(3);
    EXPECT_GT(emitter->particleCount(), 0u);
    frames(30);
    EXPECT_FALSE(emitter->isActive());
    EXPECT_EQ(emitter->particleCount(), 0u);
    EXPECT_EQ(emitter->parent(), nullptr);
}

TEST_F(ParticleEmitterGl, RadiusModeCirclesTheSource) {
    ParticleEmitter* emitter = ParticleEmitter::createWithTotalParticles(1);
    emitter->setEmitterMode(ParticleEmitter::Mode::Radius);
    emitter->setEmissionRate(1000);
    emitter->setLife(10);
    emitter->setStartRadius(100);
    emitter->setEndRadius(ParticleEmitter::kStartRadiusEqualToEndRadius);
    emitter->setRotatePerSecond(90);
    emitter->setAngle(0);
    emitter->update(1.0f / 60.0f);
    // Both steps add up to one second, a turn of 90°. The first step, which emits the particle,
    // has to turn it too: 59/60 s would give 88.5° and an x about 2.6 off, beyond the tolerance.
    emitter->update(1.0f - 1.0f / 60.0f);
    ASSERT_EQ(emitter->particleCount(), 1u);
    // A quarter turn from the start angle, 100 away: (-cos, -sin) of 90°.
    EXPECT_NEAR(emitter->particles()[0].pos.x, 0.0f, 0.5f);
    EXPECT_NEAR(emitter->particles()[0].pos.y, -100.0f, 0.5f);
}

}  // namespace
