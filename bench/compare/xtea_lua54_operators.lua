-- xtea_lua54_operators.lua - the benchmark's emulated cipher in Lua 5.4,
-- reduced with its operators rather than math.fmod and math.floor:
-- x % m // 1.0. On floats, % is C's fmod (with the divisor's sign, which
-- for the dividends here, never negative, changes nothing) and // 1.0 is
-- C's floor, so the values are those of xtea_lua54.lua, without two calls
-- through the math library's table. The same algorithm and routine
-- structure as thrumble's translated program otherwise; the bitwise steps
-- are those of xtea_lua54.lua.

local clock = os.clock

-- The 32-bit pattern of a ~ b read as a signed number. The operands lie in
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

local function encipher_block(v, k, M)
  local y, z, sum, delta = v[1], v[2], 0.0, 2654435769.0
  local t1, t2, t3, t4, t5
  for n = 32, 1, -1 do
    t1 = shift_left_modulo(z, 4, M); t2 = shift_right_modulo(z, 5, M)
    t3 = reduce_modulo(xor32(t1, t2) + z, M)
    t4 = reduce_modulo(k[(sum & 3) + 1] + sum, M)
    y = reduce_modulo(y + xor32(t3, t4), M)
    sum = reduce_modulo(sum + delta, M)
    t1 = shift_left_modulo(y, 4, M); t2 = shift_right_modulo(y, 5, M)
    t3 = reduce_modulo(xor32(t1, t2) + y, M)
    t4 = shift_right_modulo(sum, 11, M)
    t5 = reduce_modulo(k[(t4 & 3) + 1] + sum, M)
    z = reduce_modulo(z + xor32(t3, t5), M)
  end
  return {y, z}
end

local function decipher_block(v, k, M)
  local y, z, delta = v[1], v[2], 2654435769.0
  local sum = 32 * delta
  local t1, t2, t3, t4, t5
  for n = 32, 1, -1 do
    t1 = shift_left_modulo(y, 4, M); t2 = shift_right_modulo(y, 5, M)
    t3 = reduce_modulo(xor32(t1, t2) + y, M)
    t4 = shift_right_modulo(sum, 11, M)
    t5 = reduce_modulo(k[(t4 & 3) + 1] + sum, M)
    z = reduce_modulo(z - xor32(t3, t5), M)
    sum = reduce_modulo(sum - delta, M)
    t1 = shift_left_modulo(z, 4, M); t2 = shift_right_modulo(z, 5, M)
    t3 = reduce_modulo(xor32(t1, t2) + z, M)
    t4 = reduce_modulo(k[(sum & 3) + 1] + sum, M)
    y = reduce_modulo(y - xor32(t3, t4), M)
  end
  return {y, z}
end

-- os.clock is processor time, close enough for a single-threaded loop, and
-- the only clock of plain Lua finer than seconds.
local M = 2.0 ^ 32
io.write(string.format("DRELK with %d rounds\n", 32))
local block, key = {0.0, 1.0}, {7.0, 5.0, 9.0, 8.0}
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
