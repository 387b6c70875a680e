/** Tax-type names Xero organisations commonly use, offered as suggestions (the exact name differs by country). */
export const xeroTaxTypes: readonly string[] = [
  'GST on Income',
  'GST Free Income',
  'BAS Excluded',
  '20% (VAT on Income)',
  '0% (Zero Rated)',
  'No VAT',
  'Tax Exempt',
  'Standard Rate (Sales)',
  'Services (Sales)',
];
