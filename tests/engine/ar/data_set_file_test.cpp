// The target database and the XML description on their own, byte for byte.
#include "engine/ar/data_set_file.h"

#include <gtest/gtest.h>

using namespace engine::ar;
using Bytes = std::vector<uint8_t>;

TEST(TargetDatabase, RoundTripsAndRejectsDamagedData) {
    // The second record holds a name of multi-byte characters and an empty image, so a length
    // counted in characters or a missing image would show up on reading back.
    const std::vector<TargetPicture> records = {
        {"leaf", "leaf.jpg", 640, 480, 200, 150, {1, 2, 3}},
        {"時鐘", "clock.jpg", 64, 48, 240, 180, {}},
    };
    const Bytes bytes = WriteTargetDatabase(records);
    std::string error;
    const auto back = ReadTargetDatabase(bytes, error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[1].name, "時鐘");
    EXPECT_EQ((*back)[1].heightMillimetres, 180u);
    EXPECT_EQ((*back)[0].image, (Bytes{1, 2, 3}));

    const Bytes truncated(bytes.begin(), bytes.end() - 1);
    Bytes trailing = bytes;
    trailing.push_back(0);
    Bytes wrongMagic = bytes;
    wrongMagic[0] = 'X';
    Bytes wrongVersion = bytes;
    wrongVersion[4] = 9;
    // Each copy differs from the good bytes in one place only, so a refusal comes from that
    // change. The error is emptied on every pass, or a message left by the copy before would
    // satisfy the last check.
    for (const Bytes* damaged :
         std::vector<const Bytes*>{&truncated, &trailing, &wrongMagic, &wrongVersion}) {
        error.clear();
        EXPECT_FALSE(ReadTargetDatabase(*damaged, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(DataSetXml, WritesEachTargetsNameAndSizeAsTwoNumbersWithOneSpace) {
    const std::string xml =
        WriteDataSetXml({"set.dat", {{"leaf", {200, 150}}, {"葉", {24.5f, 18}}}});
    // Whole numbers are written without a decimal point, 200 and not 200.0, while 24.5 keeps its
    // fraction.
    EXPECT_NE(xml.find("<DataSet database=\"set.dat\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<ImageTarget name=\"leaf\" size=\"200 150\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<ImageTarget name=\"葉\" size=\"24.5 18\"/>"), std::string::npos) << xml;
}
