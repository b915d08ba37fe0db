#pragma once

/// The design-data reloader; never created in this game, passed around as null.
class DataReloaderManager
{
};
