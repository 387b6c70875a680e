/** The first errors of a parse, each on its own line. */
export function PreviewErrors({ errors }: { errors: readonly string[] }) {
  if (errors.length === 0) return null;
  return (
    <ul className="sub" aria-label="Skipped rows">
      {errors.map((error, i) => (
        <li key={i} style={{ listStyle: 'none' }}>
          · {error}
        </li>
      ))}
    </ul>
  );
}
