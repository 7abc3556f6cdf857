-- xorshift_lua54.lua - bench_xorshift's emulated xorshift32 in Lua 5.4: the
-- word a float, each shift a product or a quotient by a power of two
-- reduced with x % m // 1.0 (C's fmod and floor on floats), each xor the
-- 32-bit patterns read as a signed number, a negative one brought back by
-- adding 2^32. The same routine structure as bench_xorshift.
--
--     lua5.4 xorshift_lua54.lua [STEPS]     (default 1000000)

local clock = os.clock

-- The 32-bit pattern of a ~ b read as a signed number; the operands lie in
-- 0 .. 2^32 - 1, so the result needs no masking.
local function xor32(a, b)
  local r = a ~ b
  if r >= 0x80000000 then return r - 0x100000000 end
  return r
end

local function reduce_modulo(x, m)
  while not (x >= 0) do x = x + m end
  return x % m // 1.0
end

local function shift_right_modulo(x, n, m)
  while x < 0 do x = x + m end
  return reduce_modulo(x / 2.0 ^ n, m)
end

local function shift_left_modulo(x, n, m)
  while x < 0 do x = x + m end
  return reduce_modulo(x * 2.0 ^ n, m)
end

local function xorshift_step(x, m)
  x = reduce_modulo(xor32(x, shift_left_modulo(x, 13, m)), m)
  x = reduce_modulo(xor32(x, shift_right_modulo(x, 17, m)), m)
  x = reduce_modulo(xor32(x, shift_left_modulo(x, 5, m)), m)
  return x
end

-- os.clock is processor time, close enough for a single-threaded loop, and
-- the only clock of plain Lua finer than seconds.
local steps = tonumber(arg[1]) or 1000000
local M = 2.0 ^ 32
local x = 2463534242.0
local start = clock()
for i = 1, steps do x = xorshift_step(x, M) end
local spent = clock() - start
io.write(string.format("XORSHIFT32 STEPS= %d\n", steps))
io.write(string.format("Raw Time= %f seconds\n", spent))
io.write(string.format("Time/STEP= %.9f seconds\n", spent / steps))
io.write(string.format("Result= %.0f\n", x))
