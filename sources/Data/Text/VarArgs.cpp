#include "Data/Text/VarArgs.h"

#include "Data/Text/TextNumberFormat.h"

void VarArgs::AddNumber(float value)
{
    Variant variant;
    variant.value = value;
    variant.intValue = TextNumberFormat::TruncateToInt32(value);
    m_variants.push_back(variant);
}

void VarArgs::AddText(const char* text)
{
    Variant variant;
    variant.text = text;
    m_variants.push_back(variant);
}
