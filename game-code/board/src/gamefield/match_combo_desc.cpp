/*
 * Reads the match and combo label settings from XML: the digit emitters go through
 * ScoreDesc::LoadDigits, while both labels share one loader, in which an absent alias becomes an
 * empty string.
 */
#include "velmora/board/gamefield/match_combo_desc.h"

void MatchComboDesc::LabelEmitterDesc::Load(const quarn::CXmlNode& node)
{
    alias = node.GetAttrAsString("alias", "");
    offset = node.GetAttrAsVectorFloat("offset", {});
    first_digit_offset = node.GetAttrAsVectorFloat("first_digit_offset", {});
    next_digit_offset = node.GetAttrAsVectorFloat("next_digit_offset", {});
}

void MatchComboDesc::Load(const quarn::CXmlNode& node)
{
    ScoreDesc::LoadDigits(node.SelectFirstNode("DigitEmitters"), digit_emitters);
    match_label.Load(node.SelectFirstNode("MatchEmitter"));
    combo_label.Load(node.SelectFirstNode("ComboEmitter"));
}
