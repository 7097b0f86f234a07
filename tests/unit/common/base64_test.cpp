/*
 * Checks both base64 forms, padded standard and unpadded URL-safe, with round trips at every
 * length remainder, fixed encodings of the two symbols where the alphabets differ, and strict
 * rejection of bad lengths, characters, padding and leftover bits.
 */
#include "common/base64.h"

#include <gtest/gtest.h>

using namespace voxloom;

TEST(base64, round_trips_every_tail_length) {
    std::string all_bytes;
    for (int b = 0; b < 256; ++b) all_bytes += static_cast<char>(b);
    for (std::size_t length = 0; length <= 7; ++length) {
        // Lengths 0 to 7 meet each remainder modulo 3 at least twice, using high byte values that
        // end just below 250.
        const std::string bytes = all_bytes.substr(250 - length, length);
        SCOPED_TRACE(length);
        const std::string standard = base64::encode_standard(bytes);
        const std::string url = base64::encode_url_unpadded(bytes);
        EXPECT_EQ(standard.size() % 4, 0u);
        EXPECT_EQ(url.find('='), std::string::npos);
        EXPECT_EQ(base64::decode_standard(standard).value(), bytes);
        EXPECT_EQ(base64::decode_url_unpadded(url).value(), bytes);
    }
    EXPECT_EQ(base64::decode_standard(base64::encode_standard(all_bytes)).value(), all_bytes);
    // 0xFB 0xFF splits into the 6-bit groups 62, 63 and 60 (zero-filled), written '+', '/', '8' in
    // the standard alphabet and '-', '_', '8' in the URL one.
    EXPECT_EQ(base64::encode_standard("\xfb\xff"), "+/8=");
    EXPECT_EQ(base64::encode_url_unpadded("\xfb\xff"), "-_8");
}

TEST(base64, standard_decoding_is_strict) {
    struct Case {
        const char* text;
        const char* error;  // nullptr when it decodes
    };
    // Length is judged before characters, so the 9-character text with a line break fails on its
    // length. In QR== the single byte takes only 2 bits from R (value 17, bits 010001), so the
    // nonzero low bits are refused.
    const Case cases[] = {
        {"", nullptr},
        {"QUJD", nullptr},
        {"QQ==", nullptr},
        {"QUI=", nullptr},
        {"QQ", "invalid length 2"},
        {"QUJD\nREVG", "invalid length 9"},
        {"QU J", "invalid character ' ' at offset 2"},
        {"QR==", "invalid character 'R' at offset 1"},  // stray bits in the last symbol
        {"QUJ=QUJD", "invalid character '=' at offset 3"},
        {"Q===", "invalid character '=' at offset 1"},
        {"-_8=", "invalid character '-' at offset 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto decoded = base64::decode_standard(c.text);
        if (c.error == nullptr) {
            EXPECT_TRUE(decoded) << decoded.error();
        } else {
            ASSERT_FALSE(decoded);
            EXPECT_EQ(decoded.error(), c.error);
        }
    }
}

TEST(base64, url_decoding_refuses_padding_and_the_standard_alphabet) {
    struct Case {
        const char* text;
        bool decodes;
    };
    const Case cases[] = {
        {"YS53YXY", true}, {"-_8", true}, {"", true},
        {"YS53YXY=", false}, {"+/8", false}, {"Y", false}, {"YR", false}, {"YS 5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base64::decode_url_unpadded(c.text).ok(), c.decodes);
    }
}
