#include "persist/SaveData.h"

// SaveData is a plain record: its defaults live in the header beside the fields.
