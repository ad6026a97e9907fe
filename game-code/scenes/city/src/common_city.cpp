/*
 * Init only sets the flag IsInitialised reports; repeating it changes nothing.
 */
#include "velmora/scenes/city/common_city.h"

void CCommonCity::Init()
{
    _initialised = true;
}
