// The demo application that the launcher starts. Its version comes from the
// resource "version.txt" of its jar.
//
// Version 1 asks for one update: it copies the prepared jar
// "updates/Lexorin-2.jar" of the current folder (the application folder) to
// "LexorinNew.jar", writes that jar's SHA-256 digest beside it as
// "LexorinNew.jar.sha256" (the form sha256sum writes) and exits with the
// update code 18; a signature "updates/Lexorin-2.jar.sig" beside the
// prepared jar goes beside the new one as "LexorinNew.jar.sig". Any later
// version reports itself and exits with 0.
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;

public final class Lexorin {
  private static final int UPDATE_CODE = 18;

  public static void main(String[] args) throws IOException, NoSuchAlgorithmException {
    final String version = readVersion();
    final Path here = Path.of("").toAbsolutePath();
    System.out.printf("Lexorin demo %s: running on %s (java.home %s), folder %s%n", version,
        System.getProperty("java.version"), System.getProperty("java.home"), here);
    if (!version.equals("1")) {
      System.out.printf("Lexorin demo %s: up to date, exiting with 0%n", version);
      System.exit(0);
    }
    final Path update = here.resolve("updates").resolve("Lexorin-2.jar");
    final Path newJar = here.resolve("LexorinNew.jar");
    Files.copy(update, newJar, StandardCopyOption.REPLACE_EXISTING);
    final Path signature = here.resolve("updates").resolve("Lexorin-2.jar.sig");
    if (Files.exists(signature)) {
      Files.copy(signature, here.resolve("LexorinNew.jar.sig"), StandardCopyOption.REPLACE_EXISTING);
    }
    final String digest = sha256(newJar);
    Files.writeString(here.resolve("LexorinNew.jar.sha256"), digest + "  LexorinNew.jar\n", StandardCharsets.US_ASCII);
    System.out.printf("Lexorin demo 1: left LexorinNew.jar (%d bytes, sha256 %s), asking for the update (exit %d)%n",
        Files.size(newJar), digest, UPDATE_CODE);
    System.exit(UPDATE_CODE);
  }

  private static String readVersion() throws IOException {
    try (InputStream in = Lexorin.class.getResourceAsStream("/version.txt")) {
      if (in == null) return "?";
      return new String(in.readAllBytes(), StandardCharsets.US_ASCII).trim();
    }
  }

  private static String sha256(Path file) throws IOException, NoSuchAlgorithmException {
    final MessageDigest md = MessageDigest.getInstance("SHA-256");
    final byte[] buf = new byte[1 << 20];
    try (InputStream in = Files.newInputStream(file)) {
      for (int n; (n = in.read(buf)) > 0;) md.update(buf, 0, n);
    }
    final StringBuilder hex = new StringBuilder();
    for (byte b : md.digest()) hex.append(String.format("%02x", b));
    return hex.toString();
  }
}
