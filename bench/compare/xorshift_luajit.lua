-- xorshift_luajit.lua - bench_xorshift's emulated xorshift32 in LuaJIT: the
-- word a number, each shift a product or a quotient by a power of two
-- reduced with % and math.floor, which the compiler keeps on its trace,
-- each xor bit.bxor (the 32-bit patterns, a signed result), a negative one
-- brought back by adding 2^32. The same routine structure as
-- bench_xorshift; the modulus is passed to the routines.
--
--     luajit xorshift_luajit.lua [STEPS [OPTION ...]]
--
-- Each OPTION goes to jit.opt.start.

local steps = tonumber(arg[1]) or 1000000
if #arg > 1 then jit.opt.start(select(2, unpack(arg))) end

local floor = math.floor
-- The loop is timed by the wall clock, CLOCK_MONOTONIC as the other
-- programs' are.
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
local bxor = bit.bxor

local function reduce_modulo(x, m)
  while not (x >= 0) do x = x + m end
  return floor(x % m)
end

local function shift_right_modulo(x, n, m)
  while x < 0 do x = x + m end
  return reduce_modulo(x / 2 ^ n, m)
end

local function shift_left_modulo(x, n, m)
  while x < 0 do x = x + m end
  return reduce_modulo(x * 2 ^ n, m)
end

local function xorshift_step(x, m)
  x = reduce_modulo(bxor(x, shift_left_modulo(x, 13, m)), m)
  x = reduce_modulo(bxor(x, shift_right_modulo(x, 17, m)), m)
  x = reduce_modulo(bxor(x, shift_left_modulo(x, 5, m)), m)
  return x
end

local M = 2 ^ 32
local x = 2463534242
local start = clock()
for i = 1, steps do x = xorshift_step(x, M) end
local spent = clock() - start
io.write(string.format("XORSHIFT32 STEPS= %d\n", steps))
io.write(string.format("Raw Time= %f seconds\n", spent))
io.write(string.format("Time/STEP= %.9f seconds\n", spent / steps))
io.write(string.format("Result= %.0f\n", x))
