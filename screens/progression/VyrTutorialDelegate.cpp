/*
 * Defines the delegate's virtual destructor out of line, in one source file.
 */
#include "screens/progression/VyrTutorialDelegate.h"

VyrTutorialDelegate::~VyrTutorialDelegate() = default;
