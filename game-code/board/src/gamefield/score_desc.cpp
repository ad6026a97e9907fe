/*
 * Fills a score's look from XML, where each digit has its own attribute, so digit 7 reads
 * "digit7", and a missing attribute gives an empty name or zero.
 */
#include "velmora/board/gamefield/score_desc.h"

void ScoreDesc::Load(const quarn::CXmlNode& node)
{
    LoadDigits(node.SelectFirstNode("DigitEmitters"), digit_emitters);
    offset = node.GetAttrAsVectorFloat("offset", {});
    digit_width = node.GetAttrAsFloat("digit_width", 0.0f);
}

void ScoreDesc::LoadDigits(const quarn::CXmlNode& node, std::string (&digits)[k_digits])
{
    for (int digit = 0; digit < k_digits; ++digit) {
        const std::string attribute = "digit" + std::to_string(digit);
        digits[digit] = node.GetAttrAsString(attribute, "");
    }
}
