-- The placeholder of the transmitter app's main chunk, compiled with
--   luac5.3 -s -o Apps/GPS_LOGGER/DED-Iva.lc AppPlaceholder.lua
-- The build knows the placeholder by the marker string below, wherever its
-- tree lies; a real app never holds it.
local function init() end
local function loop() end
return {
  init = init,
  loop = loop,
  author = "placeholder",
  version = "1.0",
  marker = "ORV_TX_APP_PLACEHOLDER",
}
