-- xtea_luajit_mod.lua - the benchmark's emulated cipher in LuaJIT, reduced
-- with its % operator, which the compiler turns into machine code on the
-- trace (math.fmod, as in xtea_luajit.lua, is a call that leaves the
-- compiled trace at every reduction). For the dividends here, never
-- negative, and the divisor 2^32, x % m is x - floor(x / m) * m exactly,
-- the same value as fmod. The same algorithm and routine structure as
-- thrumble's translated program otherwise; the modulus is passed to the
-- block routines, as in xtea_luajit.lua.
--
--     luajit xtea_luajit_mod.lua [OPTION ...]
--
-- Each OPTION goes to jit.opt.start: with "loopunroll=60" the long cycle
-- body is compiled whole, where the default setting aborts its traces.

if #arg > 0 then jit.opt.start(unpack(arg)) end

local floor = math.floor
-- The loops are timed by the wall clock, CLOCK_MONOTONIC as thrumble's and
-- the C programs' are (os.clock would give processor time, which leaves
-- out the time that another process takes the core).
local ffi = require("ffi")
ffi.cdef[[
typedef struct { long tv_sec; long tv_nsec; } monotonic_time;
int clock_gettime(int clock, monotonic_time *now);
]]
local now = ffi.new("monotonic_time")
local function clock()
  ffi.C.clock_gettime(1, now)  -- CLOCK_MONOTONIC
  return tonumber(now.tv_sec) + tonumber(now.tv_nsec) * 1e-9
end
local bxor, band = bit.bxor, bit.band

local function reduce_modulo(x, m)
  while not (x >= 0) do x = x + m end
  return floor(x % m)
end

local function shift_right_modulo(x, n, m)
  while x < 0 do x = x + m end
  local p = 2 ^ n
  return reduce_modulo(x / p, m)
end

local function shift_left_modulo(x, n, m)
  while x < 0 do x = x + m end
  local p = 2 ^ n
  return reduce_modulo(x * p, m)
end

local function encipher_block(v, k, M)
  local y, z, sum, delta = v[1], v[2], 0, 2654435769
  local t1, t2, t3, t4, t5
  for n = 32, 1, -1 do
    t1 = shift_left_modulo(z, 4, M); t2 = shift_right_modulo(z, 5, M)
    t3 = reduce_modulo(bxor(t1, t2) + z, M)
    t4 = reduce_modulo(k[band(sum, 3) + 1] + sum, M)
    y = reduce_modulo(y + bxor(t3, t4), M)
    sum = reduce_modulo(sum + delta, M)
    t1 = shift_left_modulo(y, 4, M); t2 = shift_right_modulo(y, 5, M)
    t3 = reduce_modulo(bxor(t1, t2) + y, M)
    t4 = shift_right_modulo(sum, 11, M)
    t5 = reduce_modulo(k[band(t4, 3) + 1] + sum, M)
    z = reduce_modulo(z + bxor(t3, t5), M)
  end
  return {y, z}
end

local function decipher_block(v, k, M)
  local y, z, delta = v[1], v[2], 2654435769
  local sum = 32 * delta
  local t1, t2, t3, t4, t5
  for n = 32, 1, -1 do
    t1 = shift_left_modulo(y, 4, M); t2 = shift_right_modulo(y, 5, M)
    t3 = reduce_modulo(bxor(t1, t2) + y, M)
    t4 = shift_right_modulo(sum, 11, M)
    t5 = reduce_modulo(k[band(t4, 3) + 1] + sum, M)
    z = reduce_modulo(z - bxor(t3, t5), M)
    sum = reduce_modulo(sum - delta, M)
    t1 = shift_left_modulo(z, 4, M); t2 = shift_right_modulo(z, 5, M)
    t3 = reduce_modulo(bxor(t1, t2) + z, M)
    t4 = reduce_modulo(k[band(sum, 3) + 1] + sum, M)
    y = reduce_modulo(y - bxor(t3, t4), M)
  end
  return {y, z}
end

local M = 2 ^ 32
io.write(string.format("DRELK with %d rounds\n", 32))
local block, key = {0, 1}, {7, 5, 9, 8}
local start = clock()
for i = 1, 10000 do end
local overhead = clock() - start
start = clock()
local first, second
for i = 1, 10000 do
  first = encipher_block(block, key, M)
  second = decipher_block(first, key, M)
end
local net = (clock() - start) - overhead
io.write(string.format("\nITERATIONS= %d\n", 10000))
io.write(string.format("Raw Time= %f seconds\n", net))
io.write(string.format("Time/ITERATION= %f seconds\n", net / 10000.0))
io.write(string.format("Enciphered= %.0f %.0f\n", first[1], first[2]))
if second[1] ~= 0 or second[2] ~= 1 then io.write("wrong result\n") end
