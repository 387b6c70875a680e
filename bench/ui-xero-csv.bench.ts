// The accounting export of every invoice of the benchmark data set (300 invoices of 6 lines),
// against its goal of 50 ms.
import { bench, describe } from 'vitest';
import { buildXeroCsv } from '../ui/billing/xeroCsv';
import { xeroOptions } from '../ui/billing/xeroExport';
import { largeDataSet } from '../ui/model/testing/largeDataSet';

const db = largeDataSet();
const options = { ...xeroOptions(db), includeVoid: true };

describe('accounting CSV of 300 invoices (goal: 50 ms)', () => {
  bench('buildXeroCsv', () => {
    const { rows } = buildXeroCsv(db, options);
    if (rows !== 1_800) throw new Error(`expected 1,800 rows, got ${rows}`);
  });
});
