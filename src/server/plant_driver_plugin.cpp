// The ORACLE driver as a plugin of the data access layer, for hosts that
// register no driver of their own.
#include "platform/data/driver_plugins.h"
#include "server/plant_driver.h"

data::Driver* plantdriver_create()
{
    return server::makePlantDriver().release();
}
