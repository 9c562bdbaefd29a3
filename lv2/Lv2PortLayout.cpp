/*
 * Derives a parameter's LV2 port symbol and its patch property URI from its id in the table.
 */
#include "lv2/Lv2PortLayout.h"

#include <algorithm>

std::string Lv2PortLayout::symbolFor (size_t parameter)
{
    std::string symbol (parameters[parameter].id);
    std::replace (symbol.begin(), symbol.end(), '-', '_');
    return symbol;
}

std::string Lv2PortLayout::propertyUriFor (size_t parameter)
{
    return std::string (JucePlugin_LV2URI) + ":" + parameters[parameter].id;
}
