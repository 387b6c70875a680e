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

/** The exact decimal sum of the values, as the nearest number. */
export function sumExact(values: readonly number[]): number {
  if (!allFinite(values)) return values.reduce((a, b) => a + b, 0);
  // Nothing to add up: the value is already the nearest number to itself.
  if (values.length <= 1) return values.length === 0 || values[0] === 0 ? 0 : values[0]!;
  return toNumber(values.reduce<Decimal>((acc, v) => add(acc, toDecimal(v)), { digits: 0n, scale: 0 }));
}

/** a x b, computed exactly on the decimal values, rounded half up to `decimals` places. */
export function roundProduct(a: number, b: number, decimals: number): number {
  if (!allFinite([a, b])) return a * b;
  return toNumber(roundDecimal(multiply(toDecimal(a), toDecimal(b)), decimals));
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

/**
 * a x b / divisor, computed exactly on the decimal values, rounded half up to a whole number.
 * Hours to minutes (x 60) and shares to per cent (x 100) land on exact halves that a binary
 * product misses: 2.05 h is 123 minutes, 8.95 of 10 is 89.5 %. A zero divisor or a non-finite
 * value gives the binary result.
 */
export function roundRatio(a: number, b: number, divisor: number): number {
  if (!allFinite([a, b, divisor]) || divisor === 0) return roundHalfUp((a * b) / divisor);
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
