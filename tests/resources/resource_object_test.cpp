// Resource records: setup, descriptions and error texts, sections.

#include <gtest/gtest.h>

#include "resource_fixture.h"

using Kesh::MaskResource;
using Kesh::ResourceSection;

namespace {

// A minimal resource whose load only marks it loaded; the id is set straight on the inherited
// field.
class Plain : public Kesh::ResourceObject {
public:
    explicit Plain(const char* file, const char* ident = "") : ResourceObject(file) { id = ident; }
    void load(Kesh::ResourceManager*) override { markLoaded(); }
    bool isLoaded() const override { return loaded; }
};

}  // namespace

TEST(ResourceObject, DescriptionsAndErrorTexts) {
    Plain r("img/a.png");
    EXPECT_EQ(r.getDescription(), "\"img/a.png\"");
    // The error part appears in the description only once the record is loaded, and unload drops
    // it again.
    r.markLoaded();
    r.setErrorCode(0);
    EXPECT_EQ(r.getDescription(), "\"img/a.png\" Loaded. Error: Unspecified. [0]");
    r.setErrorCode(42);
    EXPECT_EQ(r.getErrorText(), "Unknown.");
    EXPECT_EQ(r.getDescription(), "\"img/a.png\" Loaded. Error: Unknown. [42]");
    r.unload();
    EXPECT_EQ(r.getDescription(), "\"img/a.png\"");
    const char* texts[] = {"None.", "Unspecified.", "Out of memory.", "Prerequisites not fulfilled.", "File not found.",
                           "Filename is empty.", "Invalid format.", "A sub-resource didn't load.",
                           "The file or the dimensions is too big."};
    // errorText maps code c to texts[c + 1], from None at -1 to the size text at 7. Code 42 lies
    // outside that range and gives Unknown.
    for (int code = -1; code <= 7; ++code) EXPECT_STREQ(Kesh::ResourceObject::errorText(code), texts[code + 1]);
}

TEST(ResourceObject, IdentityAndNormalisedFiles) {
    // Backslashes become slashes, the leading one goes, and doubled ones collapse.
    EXPECT_EQ(Plain("\\img\\\\b.png").getFile(), "img/b.png");
    // Two records with empty files never count as the same.
    EXPECT_FALSE(Plain("").isSameAs(Plain("")));
    // A leading "./" is ignored when comparing, but case is not.
    EXPECT_TRUE(Plain("a.png").isSameAs(Plain("./a.png")));
    EXPECT_FALSE(Plain("a.png").isSameAs(Plain("A.png")));
}

TEST(ResourceSection, ReplacesSameIdInPlace) {
    ResourceSection section("ui");
    auto a = std::make_shared<Plain>("a", "x"), b = std::make_shared<Plain>("b", "y");
    auto a2 = std::make_shared<Plain>("a2", "x");
    section.add(a);
    section.add(b);
    section.add(a2);  // same id: takes a's place
    ASSERT_EQ(section.getResources().size(), 2);
    EXPECT_EQ(section.getResources()[0], a2);
    EXPECT_EQ(section.find("y"), b);
    // find matches ids case-sensitively.
    EXPECT_EQ(section.find("X"), nullptr);
}

class ResourceSetup : public ResourceTest::ResourceFixture {};

TEST_F(ResourceSetup, CommonKeysAndMaskKeys) {
    Kesh::LuaVar entry = app_->lua().runString(
        "return { id = 'btn', file = '\\\\ui\\\\btn.png', workDir = 'gfx', alphaMask = 'm/a.png',"
        " bitMask = 'm\\\\b.png', hitMaskThreshold = 0.25, frames = 3.9 }");
    MaskResource mask;
    mask.setup(entry);
    EXPECT_EQ(mask.getId(), "btn");
    EXPECT_EQ(mask.getWorkDir(), "gfx");
    // The mask's own file keys are taken as written; the bit mask wins.
    EXPECT_EQ(mask.getFile(), "m\\b.png");
    EXPECT_EQ(mask.getMaskKind(), Kesh::Mask::BitMask);
    EXPECT_FLOAT_EQ(mask.getHitMaskThreshold(), 0.25f);
    // A frames value of 3.9 truncates to 3.
    EXPECT_EQ(mask.getFrames(), 3);

    Kesh::LuaVar numeric = app_->lua().runString("return { file = 12, id = 5 }");
    Plain plain("keep.png");
    // A numeric file and id are ignored: the file from the constructor stays, and the id stays
    // empty.
    plain.setup(numeric);
    EXPECT_EQ(plain.getFile(), "keep.png");
    EXPECT_EQ(plain.getId(), "");
}
