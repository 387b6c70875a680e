// Exact decimal arithmetic for money. Binary floats cannot hold most decimal fractions, so
// rounding x * 100 directly rounds about one half-cent tie in nine the wrong way (20.025 is
// stored as 20.02499...). Every number is read as its shortest decimal form instead, which is
// the value the user typed or saw, and the arithmetic runs on scaled integers.

/** digits / 10^scale, exactly. */
interface Decimal {
  digits: bigint;
  scale: number;
}

function toDecimal(x: number): Decimal {
  // toExponential() without an argument gives the shortest digits that read back as x.
  const [mantissa = '0', exponent = '0'] = x.toExponential().split('e');
  const [whole = '0', fraction = ''] = mantissa.split('.');
  const scale = fraction.length - Number(exponent);
  const digits = BigInt(whole + fraction);
  return scale >= 0 ? { digits, scale } : { digits: digits * 10n ** BigInt(-scale), scale: 0 };
}

// Values with few decimals (amounts, rates, hours of billing steps) are the common case; they
// are read as small integers without the text round trip. A double x has at most `scale`
// decimals in its shortest form when x x 10^scale reads back as an integer n with n / 10^scale
// === x; below 2^50 no other decimal of that many places is nearer to x, so n is its value.
const maxFastScale = 6;
const maxFastMagnitude = 2 ** 50;

function toFastDecimal(x: number): { n: number; scale: number } | null {
  let factor = 1;
  for (let scale = 0; scale <= maxFastScale; scale++, factor *= 10) {
    const n = Math.round(x * factor);
    if (Math.abs(n) >= maxFastMagnitude) return null;
    if (n / factor === x) return { n, scale };
  }
  return null;
}

function toNumber(d: Decimal): number {
  // Reading the decimal text gives the nearest double, never an accumulated error.
  const value = Number(`${d.digits}e${-d.scale}`);
  return value === 0 ? 0 : value;
}

function withScale(d: Decimal, scale: number): bigint {
  return d.digits * 10n ** BigInt(scale - d.scale);
}

function add(a: Decimal, b: Decimal): Decimal {
  const scale = Math.max(a.scale, b.scale);
  return { digits: withScale(a, scale) + withScale(b, scale), scale };
}

function multiply(a: Decimal, b: Decimal): Decimal {
  return { digits: a.digits * b.digits, scale: a.scale + b.scale };
}

/** Rounds half up (towards +infinity on ties) to `decimals` places. */
function roundDecimal(d: Decimal, decimals: number): Decimal {
  if (d.scale <= decimals) return d;
  const divisor = 10n ** BigInt(d.scale - decimals);
  let quotient = d.digits / divisor;
  let remainder = d.digits % divisor;
  if (remainder < 0n) {
    quotient -= 1n;
    remainder += divisor;
  }
  if (2n * remainder >= divisor) quotient += 1n;
  return { digits: quotient, scale: decimals };
}

function allFinite(values: readonly number[]): boolean {
  return values.every((v) => Number.isFinite(v));
}

/**
 * x rounded to `decimals` places, half up on its decimal value: the largest multiple of
 * 10^-decimals not above x + half a unit. Non-finite values pass through.
 */
export function roundHalfUp(x: number, decimals = 0): number {
  if (!Number.isFinite(x)) return x;
  const factor = 10 ** decimals;
  const scaled = x * factor;
  // Fast path: away from a tie the binary product rounds the same way as the decimal value.
  // Only values within the product's error of a half go the exact way.
  const floor = Math.floor(scaled);
  const fraction = scaled - floor;
  const tolerance = Math.max(1e-9, Math.abs(scaled) * 1e-14);
  if (Math.abs(fraction - 0.5) > tolerance && Math.abs(scaled) < 1e15) {
    const result = (fraction > 0.5 ? floor + 1 : floor) / factor;
    return result === 0 ? 0 : result;
  }
  return toNumber(roundDecimal(toDecimal(x), decimals));
}

/** The integer n / 10^scale of the exact sum, or null when a value has no small fast form. */
function fastSum(values: readonly number[]): number | null {
  const parts: { n: number; scale: number }[] = [];
  let scale = 0;
  for (const v of values) {
    const part = toFastDecimal(v);
    if (!part) return null;
    parts.push(part);
    scale = Math.max(scale, part.scale);
  }
  let total = 0;
  for (const part of parts) {
    total += part.n * 10 ** (scale - part.scale);
    if (Math.abs(total) >= maxFastMagnitude) return null;
  }
  const value = total / 10 ** scale;
  return value === 0 ? 0 : value;
}

/** The exact decimal sum of the values, as the nearest number. */
export function sumExact(values: readonly number[]): number {
  if (!allFinite(values)) return values.reduce((a, b) => a + b, 0);
  // Nothing to add up: the value is already the nearest number to itself.
  if (values.length <= 1) return values.length === 0 || values[0] === 0 ? 0 : values[0]!;
  const fast = fastSum(values);
  if (fast !== null) return fast;
  return toNumber(values.reduce<Decimal>((acc, v) => add(acc, toDecimal(v)), { digits: 0n, scale: 0 }));
}

/** a x b, computed exactly on the decimal values, rounded half up to `decimals` places. */
export function roundProduct(a: number, b: number, decimals: number): number {
  if (!allFinite([a, b])) return a * b;
  const fa = toFastDecimal(a);
  const fb = toFastDecimal(b);
  if (fa && fb && Math.abs(fa.n * fb.n) < maxFastMagnitude) {
    const scale = fa.scale + fb.scale;
    const product = fa.n * fb.n;
    if (scale <= decimals) return product === 0 ? 0 : product / 10 ** scale;
    const divisor = 10 ** (scale - decimals);
    let remainder = product % divisor;
    if (remainder < 0) remainder += divisor;
    const quotient = (product - remainder) / divisor + (2 * remainder >= divisor ? 1 : 0);
    return quotient === 0 ? 0 : quotient / 10 ** decimals;
  }
  return toNumber(roundDecimal(multiply(toDecimal(a), toDecimal(b)), decimals));
}

/** a x b, computed exactly on the decimal values, unrounded, as the nearest number (1.1 x 1.1 is 1.21). */
export function productExact(a: number, b: number): number {
  if (!allFinite([a, b])) return a * b;
  return toNumber(multiply(toDecimal(a), toDecimal(b)));
}

/** amount x (1 + percent / 100), computed exactly, rounded half up to `decimals` places. */
export function roundWithPercent(amount: number, percent: number, decimals: number): number {
  if (!allFinite([amount, percent])) return amount * (1 + percent / 100);
  const factor = add({ digits: 100n, scale: 0 }, toDecimal(percent));
  const product = multiply(toDecimal(amount), factor);
  return toNumber(roundDecimal({ digits: product.digits, scale: product.scale + 2 }, decimals));
}

function floorDiv(n: bigint, d: bigint): bigint {
  const q = n / d;
  return n % d < 0n ? q - 1n : q;
}

/** `roundRatio` in small integers, or null when a value or a product has no small form. */
function fastRatio(a: number, b: number, divisor: number): number | null {
  const fa = toFastDecimal(a);
  const fb = toFastDecimal(b);
  const fd = toFastDecimal(divisor);
  if (!fa || !fb || !fd) return null;
  // a x b / d = (na x nb x 10^sd) / (nd x 10^(sa + sb))
  let num = fa.n * fb.n * 10 ** fd.scale;
  let den = fd.n * 10 ** (fa.scale + fb.scale);
  if (Math.abs(num) * 2 + Math.abs(den) >= maxFastMagnitude || Math.abs(den) * 2 >= maxFastMagnitude) return null;
  if (den < 0) {
    num = -num;
    den = -den;
  }
  // floor((2 num + den) / (2 den)), in exact integer steps
  const top = 2 * num + den;
  let remainder = top % (2 * den);
  if (remainder < 0) remainder += 2 * den;
  const rounded = (top - remainder) / (2 * den);
  return rounded === 0 ? 0 : rounded;
}

/**
 * a x b / divisor, computed exactly on the decimal values, rounded half up to a whole number.
 * Hours to minutes (x 60) and shares to per cent (x 100) land on exact halves that a binary
 * product misses: 2.05 h is 123 minutes, 8.95 of 10 is 89.5 %. A zero divisor or a non-finite
 * value gives the binary result.
 */
export function roundRatio(a: number, b: number, divisor: number): number {
  if (!allFinite([a, b, divisor]) || divisor === 0) return roundHalfUp((a * b) / divisor);
  const fast = fastRatio(a, b, divisor);
  if (fast !== null) return fast;
  const product = multiply(toDecimal(a), toDecimal(b));
  const d = toDecimal(divisor);
  // product / d = (product.digits x 10^d.scale) / (d.digits x 10^product.scale)
  let num = product.digits * 10n ** BigInt(d.scale);
  let den = d.digits * 10n ** BigInt(product.scale);
  if (den < 0n) {
    num = -num;
    den = -den;
  }
  const rounded = Number(floorDiv(2n * num + den, 2n * den));
  return rounded === 0 ? 0 : rounded;
}

/**
 * The number's shortest decimal form written out without an exponent: 2.25, 1500, 0.0000001.
 * Files read by other programs need plain digits; non-finite values are written as they are.
 */
export function plainDecimalText(x: number): string {
  if (!Number.isFinite(x)) return String(x);
  const text = String(x);
  if (!/e/i.test(text)) return text;
  const { digits, scale } = toDecimal(x);
  const negative = digits < 0n;
  const body = (negative ? -digits : digits).toString().padStart(scale + 1, '0');
  const whole = body.slice(0, body.length - scale);
  const fraction = scale > 0 ? `.${body.slice(body.length - scale)}` : '';
  return `${negative ? '-' : ''}${whole}${fraction}`;
}
